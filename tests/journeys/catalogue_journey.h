#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/formats/zip.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/scenes.h"
#include "engine/system/files.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/graphics/image.h"
#include "shell/catalogue/product_application.h"
#include "shell/catalogue/views/product_item.h"
#include "shell/scenes/scene_loader.h"
#include "support/sample_publisher.h"
#include "support/test_device.h"
#include "support/test_user.h"
#include "widgets/notifications/info_notification.h"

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
  /// Waits for fades and loading panels to get out of the way, and for the catalogue's cards to have come in, as a
  /// person does.
  void Click(const std::string& aim) {
    user.WaitUntil([&] { return user.CanReach(aim) && CardsTakeClicks(); });
    user.Click(aim);
    app.StepSeconds(0.5);
  }
  void SignIn(const std::string& password = "veltora") { SignInAs("demo", password); }
  void SignInAs(const std::string& login, const std::string& password) {
    user.WaitUntil([&] { return user.CanReach("Password"); });
    user.Fill("Login", login);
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
  /// Opens the Drive unit, whose scene then shows `object`.
  void OpenAndSee(const std::string& object) {
    Choose("Open");
    WaitForScene("drive_unit");
    EXPECT_TRUE(Shows(object));
  }
  /// The Drive unit's bundle that the server sends from now on is refused, saying `message`, and the update stays.
  void FetchRefusedUpdate(const std::string& bundle, const std::string& message) {
    publisher.Serve("/ID_0007//drive_unit.bundle", bundle);
    SignOutAndIn();
    Click("Close");
    BrowseToDriveUnit();
    Fetch("Update");
    Dismiss(message);
    EXPECT_TRUE(Shows("Item/New"));
  }
  /// Starts downloading the Drive unit, whose files then stall half way, and waits until its progress shows a half.
  void DownloadHalfAndHold() {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if missing
    const auto size = FileSize(SamplePublisher::Site() / "ID_0007/drive_unit.bundle").value();
    publisher.SetFault(kDriveUnitFiles, {.stallAfter = static_cast<std::ptrdiff_t>(size / 2), .method = "GET"});
    Click("Download");
    user.WaitUntil([&] { return std::abs(app.Find<Image>("Missing")->FillAmount() - 0.5f) < 0.05f; });
  }
  /// Opens a product of the catalogue's current level, downloading it first.
  void OpenProduct(const std::string& product, const std::string& scene) {
    Click(product);
    if (user.CanReach("Download")) {
      Click("Download");
      user.WaitUntil([] { return !VeltorProductDownloader::HasDownloadInProgress(); });
      app.StepSeconds(1);
      Click(product);
    }
    Click("Open");
    WaitForScene(scene);
    app.StepSeconds(1);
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
  static bool CardsTakeClicks() {
    return std::ranges::all_of(FindAll<VeltorProductItemBehaviour>(),
                               [](const Ref<VeltorProductItemBehaviour>& card) { return card->TakesClicks(); });
  }
  /// The catalogue's header, its path and its cards.
  std::vector<Ref<SceneObject>> CatalogueControls() const {
    std::vector<Ref<SceneObject>> controls = app.Find("Items/View/Rows")->Children();
    controls.push_back(app.Find("Header"));
    controls.push_back(app.Find("Path"));
    return controls;
  }
  /// There are toasts on the screen, and none covers any of `controls` that shows.
  void ExpectToastsClearOf(const std::vector<Ref<SceneObject>>& controls) {
    const std::vector<Ref<InfoNotifItem>>& toasts = InfoNotifItem::ItemList();
    ASSERT_FALSE(toasts.empty());
    for (const Ref<InfoNotifItem>& toast : toasts) {
      const Rect box =
          ScreenBoxOf(toast->Owner()).value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
      for (const Ref<SceneObject>& control : controls) {
        if (!control->IsActiveInHierarchy()) continue;
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
        EXPECT_FALSE(box.Overlaps(ScreenBoxOf(*control).value()))
            << control->name << " under a toast at " << Slot<Screen>().Size().x;
      }
    }
  }

  /// Where in the drawing order the canvas that draws `object` comes, or -1.
  static std::ptrdiff_t DrawingOrder(const SceneObject& object) {
    const std::vector<Ref<Canvas>> canvases = Canvas::AllSorted();
    for (Ref<SceneObject> at(const_cast<SceneObject*>(&object)); at; at = at->Parent()) {
      const Ref<Canvas> canvas = at->Get<Canvas>();
      if (canvas && canvas->DrawsOnItsOwn()) return std::ranges::find(canvases, canvas) - canvases.begin();
    }
    return -1;
  }
  /// Shows the screens in French for `look`, then in English again.
  void InFrench(const std::function<void()>& look) {
    Localization().SetCurrentLanguage("fr");
    app.Step();
    look();
    Localization().SetCurrentLanguage("en");
    app.Step();
  }
  /// Every toast on the screen is drawn above the veil of `dialog`, which would dim it, and below its `card`, which
  /// it therefore cannot cover.
  /// Those that wait their turn as well as those shown; one shown is clear of the card.
  void ExpectToastsBetweenVeilAndCard(const SceneObject& dialog, const SceneObject& card) {
    std::vector<Ref<InfoNotifItem>> toasts;
    for (const Ref<SceneObject>& child : InfoNotificationSingleton::Instance()->parentLayoutGroup->Children()) {
      if (const Ref<InfoNotifItem> toast = child->Get<InfoNotifItem>()) toasts.push_back(toast);
    }
    ASSERT_FALSE(toasts.empty());
    const std::optional<Rect> cardBox = ScreenBoxOf(card);
    for (const Ref<InfoNotifItem>& toast : toasts) {
      EXPECT_GT(DrawingOrder(toast->Owner()), DrawingOrder(dialog)) << dialog.name << "'s veil over a toast";
      EXPECT_LT(DrawingOrder(toast->Owner()), DrawingOrder(card)) << dialog.name << " under a toast";
      const std::optional<Rect> box = toast->Owner().IsActiveInHierarchy() ? ScreenBoxOf(toast->Owner()) : std::nullopt;
      if (box && cardBox)
        EXPECT_FALSE(box->Intersection(*cardBox).HasArea()) << toast->Text() << " under " << card.name;
    }
  }

  SamplePublisher publisher;
  TestApp app;
  TestUser user{app};
};

}  // namespace veltora
