/*
 * Runs timed widgets at six frame paces and expects the same outcome from each. Every test loops
 * over the paces with a fresh app, and a Pacer sets the clock's step, steps the app and adds up
 * the time. Checks are made either after a run or after every frame through a callback. A Pacer
 * keeps its time, frame count and stall across runs, so several runs in one test form a single
 * timeline.
 */
#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "support/test_app.h"
#include "widgets/animators/camera_animation.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/menus/menu_tile_item.h"
#include "widgets/notifications/info_notification.h"
#include "widgets/tweens/ui_alpha_fade.h"

// Fades, flips and timers come to the same end however the frames come: slow or fast, with a long stall in the middle,
// or with frames that take no time at all.
namespace veltora {
namespace {

// How long frames last, in seconds. The name is printed with a failed check to tell which pace
// broke it.
struct Pace {
  const char* name;
  double frame;
  bool stall = false;        ///< One frame of two seconds once the first half second has gone.
  bool stillFrames = false;  ///< Every other frame lasts nothing.
};

const Pace kPaces[] = {{"10 a second", 0.1},        {"30 a second", 1.0 / 30},
                       {"60 a second", 1.0 / 60},   {"240 a second", 1.0 / 240},
                       {"stalled", 1.0 / 60, true}, {"still frames", 1.0 / 30, false, true}};

/// Steps frames at a pace until `seconds` have gone by, calling `each` after every frame.
class Pacer {
 public:
  // Keeps references to both, so the app and the pace must outlive the Pacer.
  Pacer(TestApp& app, const Pace& pace) : app_(app), pace_(pace) {}

  void Run(double seconds, const std::function<void()>& each = {}) {
    // Counts from the time really reached, so a run can end late and the next one starts from
    // there. The small margin absorbs rounding: ten frames of 0.1 add up to slightly less than 1
    // and would otherwise bring an eleventh.
    for (const double end = elapsed_ + seconds; elapsed_ < end - 1e-9;) {
      double length = pace_.frame;
      // Happens once per Pacer, not once per run. A run of one second from zero then ends near
      // 2.5.
      if (pace_.stall && !stalled_ && elapsed_ >= 0.5) {
        length = 2;
        stalled_ = true;
      } else if (pace_.stillFrames && frames_ % 2 == 1) {
        // Time stands still in odd frames, but the even ones still advance it, so the loop ends.
        length = 0;
      }
      Clock().SetStep(length);
      app_.Step();
      ++frames_;
      elapsed_ += length;
      if (each) each();
    }
  }
  // Holds the time of finished frames. Read from a callback inside Step, it leaves out the frame
  // under way.
  double Elapsed() const { return elapsed_; }

 private:
  TestApp& app_;
  const Pace& pace_;
  double elapsed_ = 0;
  int frames_ = 0;
  bool stalled_ = false;
};

/// The dialog and notification services as the sample's templates wire them.
void OpenServices(TestApp& app) {
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  Localization().SetCurrentLanguage("en");
  app.Load(R"([{"template": "@ui/services"}])");
}

TEST(FrameRates, AFadeEndsOnceOnItsValueNeverBeforeItsTimeAndNeverGoesBack) {
  for (const Pace& pace : kPaces) {
    TestApp app;
    app.Load(R"([{"name": "Panel", "components": {"CanvasGroup": {"alpha": 0}}}])");
    const Ref<CanvasGroup> group = app.Find<CanvasGroup>("Panel");
    Pacer pacer(app, pace);
    int ended = 0;
    double endedAt = -1;
    UiAlphaFade::FadeAlpha(app.Find("Panel"), 0, 1, 1, [&] {
      ++ended;
      endedAt = pacer.Elapsed();
    });
    float last = 0;
    // Runs well past the one second of the fade, so that a second end would be counted.
    pacer.Run(3, [&] {
      EXPECT_GE(group->Alpha(), last) << pace.name;
      last = group->Alpha();
    });
    EXPECT_EQ(ended, 1) << pace.name;
    EXPECT_EQ(group->Alpha(), 1) << pace.name;
    // As the running frame isn't counted, a full second must have passed before the frame that
    // reports the end. A long stall must not bring the end forward.
    EXPECT_GE(endedAt, 1 - 1e-6) << pace.name;
  }
}

TEST(FrameRates, AFlippedTileStopsSquareOnItsOtherFace) {
  for (const Pace& pace : kPaces) {
    TestApp app;
    app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Tile", "components": {"Rectangle": {}, "MenuTileItem": {"target": ".", "frontFace": "./Front",
        "backFace": "./Back"}}, "children": [{"name": "Front"}, {"name": "Back", "active": false}]}]}])");
    const Ref<MenuTileItem> tile = app.Find<MenuTileItem>("Screen/Tile");
    Pacer pacer(app, pace);
    // Gives the tile some frames before its first flip. The stall, due at half a second, then
    // falls into that flip.
    pacer.Run(0.1);
    for (const bool on : {true, false}) {
      tile->SetState(on);
      pacer.Run(1.5);
      EXPECT_NEAR(Angle(tile->Owner().LocalRotation(), FromEuler({0, on ? 180.0f : 0.0f, 0})), 0, 1e-3) << pace.name;
      EXPECT_EQ(app.Find("Screen/Tile/Back")->IsActiveSelf(), on) << pace.name;
      EXPECT_EQ(app.Find("Screen/Tile/Front")->IsActiveSelf(), !on) << pace.name;
    }
  }
}

TEST(FrameRates, QueuedDialogsComeOneAfterAnotherAndTheBackgroundGoesWithTheLast) {
  for (const Pace& pace : kPaces) {
    TestApp app;
    OpenServices(app);
    Pacer pacer(app, pace);
    std::vector<InfoDialogHandle> dialogs;
    for (const char* title : {"First", "Second", "Third"})
      dialogs.push_back(InfoDialogSingleton::ShowDialog(title, ""));
    std::string order;
    // Notes which dialogs are visible just before each close. One at a time in the right order
    // gives "012"; two at once would make the text longer.
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
      pacer.Run(1);
      for (std::size_t j = 0; j < dialogs.size(); ++j) {
        if (dialogs[j]->IsVisible()) order += std::to_string(j);
      }
      dialogs[i]->Close();
    }
    pacer.Run(1);
    EXPECT_EQ(order, "012") << pace.name;
    for (const InfoDialogHandle& dialog : dialogs) EXPECT_TRUE(dialog->HasBeenDisplayed()) << pace.name;
    const Ref<InfoDialogSingleton> service = InfoDialogSingleton::Instance();
    EXPECT_FALSE(service->backgroundCanvas->Owner().IsActiveSelf()) << pace.name;
  }
}

TEST(FrameRates, AToastGoesWhenItsFiveSecondsAreUp) {
  for (const Pace& pace : kPaces) {
    TestApp app;
    OpenServices(app);
    Pacer pacer(app, pace);
    const Ref<InfoNotifItem> toast = InfoNotificationSingleton::ShowNotication("Saved");
    // A whole number of frames at every pace listed, so the run stops short of the five seconds
    // and doesn't overshoot them.
    pacer.Run(4.9);
    EXPECT_TRUE(toast && toast->Visible()) << pace.name;
    pacer.Run(1.5);
    // The reference turns false once the toast is gone. The run reaches 6.4 seconds, which leaves
    // time for it to disappear.
    EXPECT_FALSE(toast) << pace.name;
  }
}

TEST(FrameRates, ATourTurnsEachSequenceOnAndOffAndStopsAtItsEnd) {
  for (const Pace& pace : kPaces) {
    TestApp app;
    app.Load(R"([{"name": "First", "active": false}, {"name": "Second", "active": false},
      {"name": "Rig", "components": {
        "Animator": {"controller": {"layers": [{"states": [{"name": "Tour", "clip": {"tracks": [
          {"property": "LocalPosition", "times": [0, 4], "values": [[0, 0, 0], [4, 0, 0]]}]}}]}]}},
        "CameraAnimation": {"animationName": "Tour", "uiTransitionPage": "#Page", "seq": [
          {"name": "One", "startTime": 0, "duration": 2, "gameobjectList": "#First",
           "inTransition": ["FadeIn", 1], "outTransition": ["FadeOut", 1]},
          {"name": "Two", "startTime": 2, "duration": 2, "gameobjectList": "#Second"}]}}},
      {"name": "Screen", "components": {"Canvas": {}}, "children": [
        {"name": "Page", "active": false, "components": {"Image": {"color": "#000000"}}}]}])");
    const Ref<CameraAnimation> tour = app.Find<CameraAnimation>("Rig");
    std::string seen;
    Pacer pacer(app, pace);
    pacer.Run(5, [&] {
      const std::string now =
          std::string(app.Find("First")->IsActiveSelf() ? "1" : "") + (app.Find("Second")->IsActiveSelf() ? "2" : "");
      // Adds an entry when the set of active objects changes, comparing with the text after the
      // last space. The guard for an empty text records the first frame whatever it shows, so a
      // start with neither object on would fail. The final space in " 1 2 " is the state after the
      // tour, with both off.
      if (seen.empty() || seen.substr(seen.rfind(' ') + 1) != now) seen += " " + now;
    });
    EXPECT_FALSE(tour->IsEnabled()) << pace.name;
    EXPECT_FALSE(app.Find("Page")->IsActiveSelf()) << pace.name;
    EXPECT_EQ(seen, " 1 2 ") << pace.name;
  }
}

}  // namespace
}  // namespace veltora
