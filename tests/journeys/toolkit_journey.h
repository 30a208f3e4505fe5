#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/screen/screen.h"
#include "engine/scene/scenes.h"
#include "engine/text/localization/localization.h"
#include "kit/plugins/document_plugin.h"
#include "support/sample_publisher.h"
#include "support/test_device.h"
#include "support/test_user.h"

namespace veltora {

/// A person in the sample's Toolkit product, opened over the installation, with the installation's services and a
/// publisher that the test controls.
class ToolkitJourney : public testing::Test {
 protected:
  ToolkitJourney() {
    publisher.Install(app);
    app.Open(VELTORA_SOURCE_DIR "/sample/products/toolkit:" VELTORA_BUILD_DIR
                                "/sample/generated/toolkit:" VELTORA_SOURCE_DIR
                                "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    // The guide downloads from this test's publisher, not from whatever answers at the sample's usual address.
    app.Write("web.asset.json", fmt::format(R"({{"type": "StringVariable", "defaultValue": "{}"}})",
                                            publisher.Url("/documents/toolkit_guide.html")));
    Start();
  }

  /// Starts the application again with the same home, and opens the product.
  void Start() {
    UseTestDevice();
    // What the program registers when it starts.
    QelnDocumentStandalonePlugin::AutoRegister();
    Localization().SetCurrentLanguage("en");
    app.Load(R"([{"template": "@ui/services"}])");
    Scenes().Load("toolkit");
    app.StepSeconds(1);
  }
  void Restart() {
    app.Restart();
    Start();
  }
  /// Waits for fades to get out of the way, as a person does.
  void Click(const std::string& aim) {
    user.WaitUntil([&] { return user.CanReach(aim); });
    user.Click(aim);
    app.StepSeconds(0.5);
  }
  void OpenPage(const std::string& tab) { Click(tab); }
  /// Pictures of the open page as "toolkit_<page>_landscape", "_portrait" and, in the smallest window, "_small", then
  /// in French as "_portrait_fr" and "_landscape_fr", once the French page says each of `frenchTexts`.
  void PictureInBothShapesAndLanguages(const std::string& page, std::initializer_list<const char*> frenchTexts) {
    for (const auto& [size, shape] :
         {std::pair{Int2(1280, 720), "landscape"}, {Int2(800, 1280), "portrait"}, {Int2(600, 700), "small"}}) {
      Slot<Screen>().SetSize(size);
      app.StepSeconds(0.5);
      user.Screenshot(fmt::format("toolkit_{}_{}", page, shape));
    }
    Localization().SetCurrentLanguage("fr");
    app.StepSeconds(0.5);
    for (const char* text : frenchTexts) EXPECT_TRUE(user.Sees(text)) << text;
    user.Screenshot(fmt::format("toolkit_{}_portrait_fr", page));
    Slot<Screen>().SetSize({1280, 720});
    app.StepSeconds(0.5);
    user.Screenshot(fmt::format("toolkit_{}_landscape_fr", page));
  }
  bool Shows(const std::string& object) { return app.Find(object)->IsActiveInHierarchy(); }

  SamplePublisher publisher;
  TestApp app;
  TestUser user{app};
};

}  // namespace veltora
