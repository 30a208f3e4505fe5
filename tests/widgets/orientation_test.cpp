/*
 * Checks a lock that holds the screen to permitted orientations, a manager that announces
 * orientation changes, and toggles tied to a stored quality level. The fake device takes the
 * platform's place in the Screen slot: requests reach it in order, and the tests compare that list
 * with the frames stepped so far. The frame counts of a forced turn agree across several tests, so
 * a change to the turn's length touches them all. The quality tests work through Preferences and
 * the Quality slot and never read the device.
 */
#include "widgets/screen/orientation.h"

#include <gmock/gmock.h>

#include "engine/render/lighting/quality.h"
#include "engine/system/preferences.h"
#include "engine/ui/controls/toggle.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using O = ScreenOrientation;
using D = DeviceOrientation;

/// A device held one way, whose screen turns when asked, a frame late.
struct TurningDevice final : Displays {
  DeviceOrientation held = D::LandscapeLeft;
  ScreenOrientation shown = O::LandscapeLeft;
  std::vector<ScreenOrientation> requests;

  DeviceOrientation HeldOrientation() const override { return held; }
  // Keeps repeats and AutoRotation too, since the tests compare the whole sequence. AutoRotation
  // names no position, so it leaves shown as it was.
  void RequestOrientation(ScreenOrientation orientation) override {
    requests.push_back(orientation);
    if (orientation != O::AutoRotation) shown = orientation;
  }
  ScreenOrientation Orientation() const override { return shown; }
};

class OrientationTest : public testing::Test {
 protected:
  // Members are built before this body runs, so app and device both exist when the fake is handed
  // over, and no lock has been loaded yet.
  OrientationTest() { Slot<Screen>().SetPlatform(device); }

  // Loads an inactive Fade image and an object whose lock uses it, then returns that lock. The
  // fields are pasted straight after the fadeScreen value, so a non-empty text must begin with a
  // comma; an empty one leaves the defaults. No frame is stepped here, so callers count frames
  // from loading.
  Ref<VeltoraLockOrientation> Lock(std::string_view fields) {
    const std::string name = fmt::format("Lock{}", ++locks_);
    app.Load(fmt::format(R"([{{"name": "Fade", "active": false, "components": {{"Canvas": {{}}, "Image": {{}}}}}},
      {{"name": "{}", "components": {{"VeltoraLockOrientation": {{"fadeScreen": "#Fade" {}}}}}}}])",
                         name, fields));
    return app.Find<VeltoraLockOrientation>(name);
  }
  // Gives the objects the names Lock1, Lock2 and so on, so that Find returns the newest lock when
  // a test loads several.
  int locks_ = 0;

  TestApp app;
  // Shared with the Screen slot; the test keeps its own hold to change held and shown and to read
  // requests while the app runs.
  std::shared_ptr<TurningDevice> device = std::make_shared<TurningDevice>();
};

// Three of the cases forbid the orientation that the held position would give. The second does
// not: a device held LandscapeRight stands for the screen's LandscapeLeft, which is permitted
// there. With landscapeRight as the one orientation left, both a LandscapeLeft and a Portrait
// device end at LandscapeRight.
TEST_F(OrientationTest, TheBestOrientationIsNeverAForbiddenOne) {
  struct Case {
    std::string_view allowed;
    DeviceOrientation held;
    ScreenOrientation best;
  };
  for (const Case& c : {
           Case{R"(, "landscapeLeft": false, "portrait": false, "portraitUpsideDown": false)", D::LandscapeLeft,
                O::LandscapeRight},
           Case{R"(, "portrait": false, "portraitUpsideDown": false)", D::LandscapeRight, O::LandscapeLeft},
           Case{R"(, "landscapeLeft": false, "landscapeRight": false, "portrait": false)", D::LandscapeLeft,
                O::PortraitUpsideDown},
           Case{R"(, "landscapeLeft": false, "portrait": false, "portraitUpsideDown": false)", D::Portrait,
                O::LandscapeRight},
       }) {
    // Set before the lock is loaded, so that it meets the device in this position from the
    // beginning.
    device->held = c.held;
    EXPECT_EQ(Lock(c.allowed)->GetBestAllowedOrientation(), c.best) << c.allowed;
  }
}

// Every position but the two portrait ones gives LandscapeLeft, including LandscapeRight, lying
// flat and Unknown. AutoRotation has no counterpart and is its own opposite.
TEST_F(OrientationTest, TheDeviceGivesAScreenOrientationAndEachHasItsOpposite) {
  for (const auto& [held, screen] : {std::pair{D::Portrait, O::Portrait},
                                     {D::PortraitUpsideDown, O::PortraitUpsideDown},
                                     {D::LandscapeLeft, O::LandscapeLeft},
                                     {D::LandscapeRight, O::LandscapeLeft},
                                     {D::FaceUp, O::LandscapeLeft},
                                     {D::FaceDown, O::LandscapeLeft},
                                     {D::Unknown, O::LandscapeLeft}}) {
    device->held = held;
    EXPECT_EQ(VeltoraLockOrientation::GetScreenOrientationFromDevice(), screen) << static_cast<int>(held);
  }
  for (const auto& [one, other] : {std::pair{O::Portrait, O::PortraitUpsideDown},
                                   {O::PortraitUpsideDown, O::Portrait},
                                   {O::LandscapeLeft, O::LandscapeRight},
                                   {O::LandscapeRight, O::LandscapeLeft},
                                   {O::AutoRotation, O::AutoRotation}}) {
    EXPECT_EQ(VeltoraLockOrientation::GetOppositeOrientatation(one), other) << static_cast<int>(one);
  }
  const Ref<VeltoraLockOrientation> lock = Lock(R"(, "portrait": false, "landscapeRight": false)");
  EXPECT_FALSE(lock->IsOrientationAllowed(O::Portrait));
  EXPECT_FALSE(lock->IsOrientationAllowed(O::LandscapeRight));
  EXPECT_TRUE(lock->IsOrientationAllowed(O::PortraitUpsideDown));
  // Forbidding single orientations does not forbid AutoRotation.
  EXPECT_TRUE(lock->IsOrientationAllowed(O::AutoRotation));
}

TEST_F(OrientationTest, AFadeImageDestroyedWhileItUncoversTheScreenStillEndsTheTurn) {
  Lock(R"(, "landscapeLeft": false, "landscapeRight": false)");
  app.Step(33);
  // Frame 33 is where the last request is out, the same point as 1 + 10 + 10 + 12 frames in the
  // next test. The image still has to fade away after it.
  ASSERT_THAT(device->requests, ElementsAre(O::Portrait, O::Portrait, O::AutoRotation));
  app.Step(12);  // Into the fade.
  ASSERT_TRUE(app.Find("Fade")->IsActiveSelf());
  app.Find("Fade")->Destroy();
  app.StepSeconds(0.5);
  // Half a second outlasts the rest of the fade, so a step that still reached for the destroyed
  // image would have left an error by now.
  EXPECT_EQ(app.log.TakeErrors(), "");
}

// The screen starts in LandscapeLeft, which this lock forbids, so it is forced to Portrait.
// Counted from loading, the fade is up by frame 1, Portrait has been asked for once by frame 11
// and twice by frame 21, and AutoRotation follows by frame 33.
TEST_F(OrientationTest, AForbiddenScreenTurnsBehindTheFadeAndRotationComesBack) {
  const Ref<VeltoraLockOrientation> lock = Lock(R"(, "landscapeLeft": false, "landscapeRight": false)");
  app.Step();
  EXPECT_TRUE(app.Find("Fade")->IsActiveSelf());
  app.Step(10);
  EXPECT_THAT(device->requests, ElementsAre(O::Portrait));
  app.Step(10);
  EXPECT_THAT(device->requests, ElementsAre(O::Portrait, O::Portrait));
  app.Step(12);
  EXPECT_THAT(device->requests, ElementsAre(O::Portrait, O::Portrait, O::AutoRotation));
  app.StepSeconds(0.5);
  EXPECT_FALSE(app.Find("Fade")->IsActiveSelf());
  // The forbidden side must also be off in the Screen's own settings, or the returned rotation
  // could turn the screen straight back to it.
  EXPECT_FALSE(Slot<Screen>().autoRotation.landscapeLeft);
}

TEST_F(OrientationTest, AnAllowedScreenTurnsFreelyAndAnImposedOneStaysWithoutRotation) {
  Lock("");
  app.Step(40);
  EXPECT_THAT(device->requests, ElementsAre(O::AutoRotation));
  EXPECT_FALSE(app.Find("Fade")->IsActiveSelf());

  // Drops the first lock's request, so the next check sees just what follows the second load.
  device->requests.clear();
  Lock(R"(, "mode": "Portrait")");
  // Sixty frames go well past frame 33, where a forced turn gives rotation back, so the absent
  // AutoRotation is not merely late.
  app.Step(60);
  EXPECT_THAT(device->requests, ElementsAre(O::Portrait, O::Portrait));
  EXPECT_FALSE(app.Find("Fade")->IsActiveSelf());
}

TEST_F(OrientationTest, ALockDisabledInMidTurnTakesItsFadeAway) {
  const Ref<VeltoraLockOrientation> lock = Lock(R"(, "landscapeLeft": false, "landscapeRight": false)");
  app.Step(5);
  ASSERT_TRUE(app.Find("Fade")->IsActiveSelf());
  // No frame is stepped after this, so the disable itself has to hide the fade.
  lock->SetEnabled(false);
  EXPECT_FALSE(app.Find("Fade")->IsActiveSelf());
}

TEST_F(OrientationTest, ALockAskedAgainDuringItsTurnKeepsToThatTurn) {
  const Ref<VeltoraLockOrientation> lock = Lock(R"(, "landscapeLeft": false, "landscapeRight": false)");
  app.Step(5);
  lock->ProcessOrientation();
  app.Step(30);
  // At frame 35 all three requests are out but the fade is still up, so the turn counts as running
  // and this call adds no request.
  lock->ProcessOrientation();
  EXPECT_TRUE(app.Find("Fade")->IsActiveSelf());
  app.StepSeconds(1);
  EXPECT_THAT(device->requests, ElementsAre(O::Portrait, O::Portrait, O::AutoRotation));
  EXPECT_FALSE(app.Find("Fade")->IsActiveSelf());
  // Once the turn is over, the screen stands in an allowed orientation.
  lock->ProcessOrientation();
  EXPECT_THAT(device->requests, ElementsAre(O::Portrait, O::Portrait, O::AutoRotation, O::AutoRotation));
}

// With no orientation left to turn to, the lock logs the fact and asks for AutoRotation from where
// the screen stands.
TEST_F(OrientationTest, WithEveryOrientationForbiddenTheScreenTurnsFreelyWithoutAFade) {
  Lock(R"(, "landscapeLeft": false, "landscapeRight": false, "portrait": false, "portraitUpsideDown": false)");
  app.Step(40);
  EXPECT_THAT(device->requests, ElementsAre(O::AutoRotation));
  EXPECT_FALSE(app.Find("Fade")->IsActiveSelf());
  EXPECT_TRUE(app.log.Contains("No orientation is allowed"));
}

TEST_F(OrientationTest, TheManagerTellsEachChangeOnce) {
  std::vector<std::pair<O, O>> changes;
  const Ref<VeltoraOrientationManager> manager = VeltoraOrientationManager::Instance();
  manager->onOrientationChange.Add(manager.Get(), [&](O now, O before) {
    EXPECT_EQ(manager->CurrentOrientation(), now) << "Listeners read the new orientation from the manager too";
    changes.emplace_back(now, before);
  });
  // Lets the manager settle on LandscapeLeft; the starting orientation is not told as a change.
  app.Step(2);
  // Written directly, as if the screen had turned without a request. Two frames follow, so a
  // change told once a frame would appear twice in the list.
  device->shown = O::Portrait;
  app.Step(2);
  device->shown = O::LandscapeLeft;
  app.Step();
  EXPECT_THAT(changes, ElementsAre(std::pair{O::Portrait, O::LandscapeLeft}, std::pair{O::LandscapeLeft, O::Portrait}));
}

TEST_F(OrientationTest, OnlyTheQualityToggleOfTheStoredLevelComesOn) {
  Preferences::SetInt("QualityPlayerPrefKey", 2);
  app.Load(R"([{"name": "One", "components": {"Toggle": {}, "QualitySettingsToggle": {"qualityNumber": 1}}},
               {"name": "Two", "components": {"Toggle": {}, "QualitySettingsToggle": {"qualityNumber": 2}}}])");
  app.Step();
  EXPECT_FALSE(app.Find<Toggle>("One")->IsOn());
  EXPECT_TRUE(app.Find<Toggle>("Two")->IsOn());
  EXPECT_EQ(Slot<Quality>().Level(), 2);
  // Switching a toggle on is what writes: its qualityNumber goes to both the preference and the
  // engine.
  app.Find<Toggle>("One")->SetIsOn(true);
  EXPECT_EQ(Preferences::GetInt("QualityPlayerPrefKey"), 1);
  EXPECT_EQ(Slot<Quality>().Level(), 1);
}

TEST_F(OrientationTest, WithoutAStoredLevelTheEnginesLevelIsOnAndNothingIsStoredUntilAToggleIsSwitchedOn) {
  // Without the key the toggles take their state from the engine's level, here 4. Five is loaded
  // as on, so the start has to switch it off without storing a number or changing the level.
  Preferences::Remove("QualityPlayerPrefKey");
  Slot<Quality>().SetLevel(4);
  app.Load(R"([{"name": "Four", "components": {"Toggle": {}, "QualitySettingsToggle": {"qualityNumber": 4}}},
               {"name": "Five", "components": {"Toggle": {"isOn": true}, "QualitySettingsToggle": {"qualityNumber": 5}}}])");
  app.Step();
  EXPECT_TRUE(app.Find<Toggle>("Four")->IsOn());
  EXPECT_FALSE(app.Find<Toggle>("Five")->IsOn()) << "Switched off at the start";
  EXPECT_FALSE(Preferences::Has("QualityPlayerPrefKey"));
  EXPECT_EQ(Slot<Quality>().Level(), 4);
  app.Find<Toggle>("Four")->SetIsOn(false);
  EXPECT_FALSE(Preferences::Has("QualityPlayerPrefKey")) << "Switching off does nothing";
  EXPECT_EQ(Slot<Quality>().Level(), 4);
}

}  // namespace
}  // namespace veltora
