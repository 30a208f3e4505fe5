#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/formats/zip.h"
#include "engine/scene/scenes.h"
#include "engine/text/strings.h"
#include "shell/catalogue/product_application.h"
#include "shell/scenes/scene_loader.h"
#include "support/sample_publisher.h"
#include "support/test_device.h"
#include "support/test_user.h"

namespace veltora {

/// A person at the sample installation, whose publisher the test controls.
class CatalogueJourney : public testing::Test {
 protected:
  static constexpr int kDriveUnit = 7;
  static constexpr char kDriveUnitFiles[] = "/ID_0007//";

  CatalogueJourney() { publisher.Install(app); }

  void StartApplication() {
    app.Restart();
    UseTestDevice();
    Scenes().Load("splash");
    app.Step();
  }
  void WaitForScene(const std::string& name) {
    user.WaitUntil([&] { return Scenes().Active().Name() == name; });
  }
  /// Waits for fades and loading panels to get out of the way, as a person does.
  void Click(const std::string& aim) {
    user.WaitUntil([&] { return user.CanReach(aim); });
    user.Click(aim);
    app.StepSeconds(0.5);
  }
  void SignIn(const std::string& password = "veltora") {
    user.WaitUntil([&] { return user.CanReach("Password"); });
    user.Fill("Login", "demo");
    user.Fill("Password", password);
    Click("Sign in");
  }
  void SignOutAndIn() {
    Click("SignOut");
    SignIn();
  }
  void Dismiss(const std::string& message) {
    user.WaitToSee(message);
    Click("OK");
  }
  void BrowseToDriveUnit() {
    for (const char* card : {"Machines", "Drives"}) Click(card);
  }
  /// From the first start to the level of the Drive unit, which is not installed yet.
  void Arrive() {
    StartApplication();
    SignIn();
    Click("Close");
    BrowseToDriveUnit();
  }
  /// With the saved login, and while there is still something to download.
  void ArriveAgain() {
    StartApplication();
    WaitForScene("catalogue");
    Click("Close");
    BrowseToDriveUnit();
  }
  void Choose(const std::string& action) {
    Click("Drive unit");
    Click(action);
  }
  void Fetch(const std::string& action) {
    Choose(action);
    user.WaitUntil([] { return !VeltorProductDownloader::HasDownloadInProgress(); });
    app.Step(2);
  }
  void GoBack() {
    app.StepSeconds(0.5);
    app.Find("Services")->GetOrAdd<SceneLoader>()->LoadPreviousScene();
    WaitForScene("catalogue");
  }

  /// Replaces the Drive unit by a small product whose scene holds one object, "Version N".
  void Publish(int version, const std::string& moreFiles = "") {
    const std::string scene = fmt::format(R"([{{"name": "Version {}", "template": "@hide_loading"}}])", version);
    publisher.Serve("/ID_0007//drive_unit.bundle", MakeZip({{"drive_unit.scene.json", scene}}));
    std::string description = ReadFile(SamplePublisher::Site() / "application.xml");
    description = ReplaceAll(description, R"("drive_unit" visible="true" version="1">)",
                             fmt::format(R"("drive_unit" visible="true" version="{}">{})", version, moreFiles));
    publisher.Serve("/application.xml", description);
  }
  static bool IsInstalled() { return !Catalogue().FindProduct(kDriveUnit)->downloadRequired; }
  bool Shows(const std::string& object) { return app.Find(object)->IsActiveInHierarchy(); }

  SamplePublisher publisher;
  TestApp app;
  TestUser user{app};
};

}  // namespace veltora
