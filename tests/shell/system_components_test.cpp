/*
 * Checks the shell's system components: the display settings panel, the orientation hooks, the
 * version label, the debug box and the exit combination. Each test makes its own app, loads a
 * scene written inline as JSON, changes the screen, a saved value or the input, and steps frames
 * before it reads the result. Two fake display platforms stand in for the machine: one records the
 * modes it is given and passes their size on to the screen, the other reports whatever orientation
 * the test has put in it.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "engine/input/devices/input.h"
#include "engine/system/preferences.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/text/label.h"
#include "shell/system/app_info.h"
#include "shell/system/check_orientation_behaviour.h"
#include "shell/system/display_setting_behaviour.h"
#include "shell/system/exit_behaviour.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using testing::ElementsAre;

struct TwoMonitors final : Displays {
  std::vector<Resolution> modesSet;
  // Raised during a test to act as a monitor being plugged in; the fake sends no signal of its
  // own, so the test raises displaysChanged by hand.
  int count = 2;

  std::vector<DisplayInfo> Connected() const override { return std::vector<DisplayInfo>(count); }
  std::vector<Resolution> Resolutions() const override { return {{1024, 768, 75}, {1920, 1080, 50}}; }
  // The size is passed back to the screen because the panel's next list depends on it: a current
  // size that is not among the resolutions takes an option of its own. The fullscreen flag is
  // ignored.
  void SetMode(Resolution mode, bool) override {
    modesSet.push_back(mode);
    Slot<Screen>().SetSize({mode.width, mode.height});
  }
};

TEST(DisplaySettings, ApplyWhatIsListedEvenWhenThePanelHoldsTheComponent) {
  TestApp app;
  const auto monitors = std::make_shared<TwoMonitors>();
  Slot<Screen>().SetPlatform(monitors);
  app.Load(R"([{"name": "Panel", "components": {"CanvasGroup": {}, "Toggle": {}, "Dropdown": {}, "Dropdown#2": {},
      "DisplaySettingBehaviour": {"canvas": ".", "fullscreenToggle": ".", "monitorDropDown": ".:Dropdown",
                                  "resolutionDropDown": ".:Dropdown#2"}}}])");
  const auto panel = app.Find<DisplaySettingBehaviour>("Panel");
  // Runs one whole visit to the panel and returns the modes set during it. The exchange empties
  // the record, so each call sees its own modes and nothing from the visit before.
  const auto choose = [&](int option) {
    panel->ShowSettings();
    panel->resolutionDropDown->SetValue(option);
    panel->ApplyAndHideSettings();
    app.Step(2);
    // The component sits on the panel it hides, so it is inactive by now, and yet the chosen mode
    // must still have been set after the passing one.
    EXPECT_FALSE(panel->IsActiveAndEnabled());
    return std::exchange(monitors->modesSet, {});
  };
  // An apply goes through this size first and then sets the chosen mode, so two modes are expected
  // each time.
  const Resolution passing{800, 600};
  // The first list starts with the unlisted size of the screen; once a listed size is set, that option is gone.
  EXPECT_THAT(choose(0), ElementsAre(passing, Resolution{1280, 720, 60}));
  // The screen is still at 1280x720, so the list reads 1280x720, 1024x768, 1920x1080 and option 1
  // is 1024x768.
  EXPECT_THAT(choose(1), ElementsAre(passing, Resolution{1024, 768, 75}));
  // Now the screen has a listed size and the list is one shorter, 1024x768 then 1920x1080, so the
  // same option 1 means 1920x1080.
  EXPECT_THAT(choose(1), ElementsAre(passing, Resolution{1920, 1080, 50}));

  panel->SetMonitor(1);
  panel->ShowSettings();
  monitors->count = 3;
  Slot<Screen>().displaysChanged.Raise();
  EXPECT_EQ(panel->monitorDropDown->Options().back().text, "Monitor 3");
  // Rebuilding the list for the third monitor must not move the choice made before it.
  EXPECT_EQ(panel->monitorDropDown->Value(), 1);
}

TEST(DisplaySettings, TheMonitorIsKeptUnderBothKeysAndReadFromTheFirstThatIsThere) {
  TestApp app;
  Slot<Screen>().SetPlatform(std::make_shared<TwoMonitors>());
  app.Load(R"([{"name": "Panel", "components": {"CanvasGroup": {}, "Toggle": {}, "Dropdown": {}, "Dropdown#2": {},
      "DisplaySettingBehaviour": {"canvas": ".", "fullscreenToggle": ".", "monitorDropDown": ".:Dropdown",
                                  "resolutionDropDown": ".:Dropdown#2"}}}])");
  const auto panel = app.Find<DisplaySettingBehaviour>("Panel");
  EXPECT_EQ(panel->Monitor(), -1);
  Preferences::SetInt("VeltoraScenixSelectMonitor", 1);
  EXPECT_EQ(panel->Monitor(), 1);
  // Zero is a valid monitor, so the lookup has to ask whether the key exists and not whether its
  // value is set to something other than zero.
  Preferences::SetInt("ScenixSelectMonitor", 0);
  EXPECT_EQ(panel->Monitor(), 0);
  panel->SetMonitor(1);
  EXPECT_EQ(Preferences::GetInt("ScenixSelectMonitor", -1), 1);
  EXPECT_EQ(Preferences::GetInt("VeltoraScenixSelectMonitor", -1), 1);
}

TEST(Orientation, OnlyATurnRaisesAHook) {
  TestApp app;
  app.Load(R"([{"name": "Check", "components": {"CheckOrientationBehaviour": {}}}])");
  const auto check = app.Find<CheckOrientationBehaviour>("Check");
  std::string raised;
  check->onVerticalState.Add(check.Get(), [&] { raised += 'v'; });
  check->onHorizontalState.Add(check.Get(), [&] { raised += 'h'; });
  // The first size raises nothing, 600x900 raises v, 500x900 is still portrait and adds nothing,
  // and the return to 900x600 raises h. ForceApply then raises h again without a turn, which makes
  // "vhh".
  for (const Int2& size : {Int2(900, 600), Int2(600, 900), Int2(500, 900), Int2(900, 600)}) {
    Slot<Screen>().SetSize(size);
    app.Step(2);
  }
  check->ForceApply();
  EXPECT_EQ(raised, "vhh");
}

// A platform whose orientation the test changes directly. No signal goes with the change, so the
// component has to find it out by asking during a step.
struct TurningScreen final : Displays {
  ScreenOrientation held = ScreenOrientation::Portrait;
  ScreenOrientation Orientation() const override { return held; }
};

TEST(Orientation, LandscapeEitherWayIsOneStateAndEveryOtherWayIsPortrait) {
  TestApp app;
  const auto screen = std::make_shared<TurningScreen>();
  Slot<Screen>().SetPlatform(screen);
  std::string raised;
  Object listener;
  app.Load(R"([{"name": "Check", "components": {"CheckOrientationBehaviour": {}}}])");
  const auto check = app.Find<CheckOrientationBehaviour>("Check");
  check->onVerticalState.Add(&listener, [&] { raised += 'v'; });
  check->onHorizontalState.Add(&listener, [&] { raised += 'h'; });
  // The expected text is the whole history so far, starting from portrait. A turn within one
  // state, such as LandscapeLeft to LandscapeRight, leaves it as it was, and Unknown adds nothing
  // because AutoRotation already counted as portrait.
  for (const auto& [turn, expected] : {std::pair{ScreenOrientation::LandscapeLeft, "h"},
                                       {ScreenOrientation::LandscapeRight, "h"},
                                       {ScreenOrientation::PortraitUpsideDown, "hv"},
                                       {ScreenOrientation::LandscapeRight, "hvh"},
                                       {ScreenOrientation::AutoRotation, "hvhv"},
                                       {ScreenOrientation::Unknown, "hvhv"}}) {
    screen->held = turn;
    app.Step();
    EXPECT_EQ(raised, expected) << static_cast<int>(turn);
  }
}

TEST(Orientation, ByWidthAloneOrByHeightTooAScreenTooSmallForALayoutCountsAsPortrait) {
  using State = CheckOrientationBehaviour::OrientationState;
  // The sizes of a case are applied in turn to one component, so changes in both directions are
  // covered. The limits are inclusive: with a lowest height of 500, 1000x500 is landscape and
  // 1000x499 is portrait.
  const struct {
    const char* settings;
    std::vector<std::pair<Int2, State>> sizes;
  } cases[] = {
      // By width alone, a tall screen wide enough counts as landscape, and a short narrow one as portrait.
      {R"("narrowestLandscape": 600, "widthOnly": true)",
       {{Int2(500, 900), State::Vertical},
        {Int2(700, 1200), State::Horizontal},
        {Int2(900, 600), State::Horizontal},
        {Int2(550, 400), State::Vertical}}},
      // A wide screen too low counts as portrait, as does one too narrow.
      {R"("narrowestLandscape": 880, "lowestLandscape": 500)",
       {{Int2(1280, 800), State::Horizontal},
        {Int2(1000, 500), State::Horizontal},
        {Int2(1000, 499), State::Vertical},
        {Int2(860, 600), State::Vertical},
        {Int2(500, 900), State::Vertical}}},
  };
  for (const auto& [settings, sizes] : cases) {
    TestApp app;
    // The braces are doubled because fmt reads single ones as placeholders; the one single pair in
    // the middle takes the settings.
    app.Load(fmt::format(R"([{{"name": "Check", "components": {{"CheckOrientationBehaviour": {{{}}}}}}}])", settings));
    const auto check = app.Find<CheckOrientationBehaviour>("Check");
    for (const auto& [size, state] : sizes) {
      Slot<Screen>().SetSize(size);
      app.Step(2);
      EXPECT_EQ(check->State(), state) << settings << " " << size.x << "x" << size.y;
    }
  }
}

TEST(AppInfo, TheLabelShowsTheBuildWhenThereIsOne) {
  TestApp app;
  // Loads the scene afresh on each call, so the label starts again from "authored" and shows that
  // text when the component leaves it alone.
  const auto shown = [&] {
    const auto scene = app.Load(R"([{"name": "Version", "components": {"Label": {"text": "authored"},
        "UiAppInfoText": {"text": ".", "displayBuildDate": true}}}])");
    app.Step();
    return scene->Find("Version")->Get<Label>()->Text();
  };
  EXPECT_EQ(shown(), "authored");
  // The minor number is left out and reads as 0, which gives 2.0.1; build 7 is padded to 0007.
  app.Write("resources/AppInfo.asset.json",
            R"({"type": "AppInfoSO", "major": 2, "patch": 1, "build": 7, "buildDate": "3 May"})");
  EXPECT_EQ(shown(), "Version 2.0.1 - 0007 3 May");
  app.Load(
      R"([{"name": "Plain", "components": {"Label": {}, "UiAppInfoText": {"text": ".", "displayBuildNumber": false}}}])");
  app.Step();
  EXPECT_EQ(app.Find<Label>("Plain")->Text(), "Version 2.0.1");

  const auto info = MakeAsset<AppInfoSO>();
  // Four digits are a minimum, not a limit, and the sign is not counted among them: 12345 stays
  // whole and -7 becomes -0007.
  for (const auto& [build, written] : {std::pair{42, "0042"}, {12345, "12345"}, {-7, "-0007"}, {0, "0000"}}) {
    info->build = build;
    EXPECT_EQ(info->BuildString(), written) << build;
  }
}

TEST(DebugBox, ShowsTheInputWhileEnabled) {
  TestApp app;
  TestUser user(app);
  app.Load(R"([{"name": "Debug", "components": {"DebugScreenInfo": {}}}])");
  user.MouseDown(MouseButton::Right);
  user.WaitToSee("Mouse Input : False - True - False");
  user.Screenshot("debug-box");
  app.Find("Debug")->SetActive(false);
  app.Step();
  EXPECT_FALSE(user.Sees("Mouse Input"));
}

TEST(Exit, NeedsTheWholeCombinationAndAYes) {
  TestApp app;
  TestUser user(app);
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  // The first behaviour has no keys at all. It must not take an empty list as a combination that
  // is fully pressed, which the count of plain "EXIT" lines checks at the end.
  app.Load(R"([{"template": "@ui/services"}, {"name": "Exit", "components": {"ExitBehaviour": {"keyList": []},
      "ExitBehaviour#2": {"keyList": ["A", "Q"], "showConfimationDialog": true}}}])");
  user.Press(Key::Q);
  app.StepSeconds(1);
  EXPECT_FALSE(user.Sees("Quit the application ?"));
  for (const char* answer : {"No", "Yes"}) {
    EXPECT_FALSE(App().IsQuitRequested());
    // Both keys go down before either comes up, since the combination has to be held at one time.
    for (const Key key : {Key::A, Key::Q}) Input().Post(KeyChanged{key, true});
    for (const Key key : {Key::A, Key::Q}) Input().Post(KeyChanged{key, false});
    app.StepSeconds(1);
    user.Click(answer);
    app.StepSeconds(1);
  }
  EXPECT_TRUE(App().IsQuitRequested());
  // Counts whole lines, because "EXIT" is also the end of "Dialog response EXIT" and a search for
  // part of a line would count both.
  const auto lines = [&](std::string_view line) {
    std::istringstream text(app.log.Text());
    int count = 0;
    for (std::string each; std::getline(text, each);) count += each == line;
    return count;
  };
  EXPECT_EQ(lines("Dialog response EXIT"), 1);
  EXPECT_EQ(lines("EXIT"), 0);
  // Without its question, the exit is told of at once.
  app.Find<ExitBehaviour>("Exit")->Exit();
  EXPECT_EQ(lines("EXIT"), 1);
}

}  // namespace
}  // namespace veltora
