#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  bool Shows(const std::string& object) { return app.Find(object)->IsActiveInHierarchy(); }

  SamplePublisher publisher;
  TestApp app;
  TestUser user{app};
};

}  // namespace veltora
