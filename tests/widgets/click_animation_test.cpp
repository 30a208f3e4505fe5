/*
 * Checks the path from pointer clicks to counted series, the timed animations that a click starts,
 * and a graphic coloured by the inverse of another. ClickSeries records the reported counts on a
 * pad, while Flash runs a colour flash and a gradient from the same button, where a skin also
 * colours the flashed graphic. Smaller recorders then pin the exact progress values and the order
 * of events. Most checks depend on time, so the step lengths are chosen to fall clearly before or
 * after the end of a delay or a run.
 */
#include <gmock/gmock.h>

#include "data/skins/data_skins.h"
#include "engine/core/type_builder.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "widgets/clicks/click_animations.h"
#include "widgets/clicks/click_count.h"
#include "widgets/colors/graphic_colors.h"

namespace veltora {
namespace {

using testing::ElementsAre;

class CountedClicks final : public AUiClickCountActionBehaviour {
 public:
  std::vector<int> series;

 protected:
  // Takes the place of the real reaction to a finished series, so the tests see each reported
  // count in order.
  void ProcessClickCount(int click) override { series.push_back(click); }
};

constexpr char kPad[] = R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
  {"name": "Pad", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [600, 400]}, "Image": {}}}]}])";

class ClickSeries : public testing::Test {
 protected:
  ClickSeries() {
    app.Load(kPad);
    Slot<Screen>().SetDotsPerInch(160);  // 0.5 cm is about 31.5 pixels.
    counter = app.Find("Pad")->Add<CountedClicks>();
  }
  // Clicks relative to the pad's centre at (640, 360), then lets time pass. The default pause of
  // 0.2 seconds is shorter than the series delay, so successive calls stay in one series.
  void ClickAt(Vec2 offset, double pauseAfter = 0.2) {
    user.Click(Vec2(640, 360) + offset);
    app.StepSeconds(pauseAfter);
  }

  TestApp app;
  TestUser user{app};
  Ref<CountedClicks> counter;
};

TEST_F(ClickSeries, CountsNearbyQuickClicksOnceTheSeriesIsOver) {
  for (const float x : {0.0f, 10.0f, 20.0f}) ClickAt({x, 0});
  // At least 0.6 seconds have passed since the first click but only 0.2 since the last, so the
  // delay counts from the latest click. The next 0.2 seconds complete it.
  EXPECT_THAT(counter->series, ElementsAre());
  app.StepSeconds(0.2);
  EXPECT_THAT(counter->series, ElementsAre(3));
}

TEST_F(ClickSeries, AFarClickStartsTheCountAgainFromTheFirstPlace) {
  ClickAt({0, 0});
  ClickAt({60, 0});  // More than 0.5 cm from the first.
  ClickAt({70, 0});  // Near the second, but still far from the first.
  app.StepSeconds(0.5);
  // Had the reference place moved to the second click, the third would be 10 pixels away and the
  // count 2. It stays at the first place, so each far click sets the count back to 1, and the
  // dropped counts are not reported.
  EXPECT_THAT(counter->series, ElementsAre(1));
}

TEST_F(ClickSeries, WithoutDelayEveryClickIsASeriesAndDisablingDropsAPendingOne) {
  counter->clickDelay = 0;
  ClickAt({0, 0}, 0.05);
  ClickAt({0, 0}, 0.05);
  EXPECT_THAT(counter->series, ElementsAre(1, 1));
  counter->clickDelay = 0.3f;
  ClickAt({0, 0}, 0.05);
  // The click above is still waiting for its 0.3 seconds. Switching off drops it for good:
  // switching on again and stepping a whole second adds no third entry.
  counter->SetEnabled(false);
  counter->SetEnabled(true);
  app.StepSeconds(1);
  EXPECT_THAT(counter->series, ElementsAre(1, 1));
}

TEST_F(ClickSeries, ASeriesWaitsWhileTheGameClockStandsStill) {
  ClickAt({0, 0}, 0.1);
  // With the time scale at 0 stepping adds no game time, so the first click stays 0.1 seconds old
  // and the second one joins it for a count of 2.
  Clock().timeScale = 0;
  app.StepSeconds(1);
  EXPECT_THAT(counter->series, ElementsAre());
  ClickAt({5, 0}, 0.5);  // Still within the delay by the game's time.
  Clock().timeScale = 1;
  app.StepSeconds(0.5);
  EXPECT_THAT(counter->series, ElementsAre(2));
}

TEST_F(ClickSeries, TheClickThatEndsADragIsNoClick) {
  ClickAt({0, 0}, 0.1);
  PointerEvent drag;
  drag.position = Vec2(640, 360);
  drag.dragging = true;
  // Same place and within the delay, so without the dragging mark this would have made the count
  // 2.
  counter->OnClick(drag);
  app.StepSeconds(1);
  EXPECT_THAT(counter->series, ElementsAre(1));
}

// One click on Go starts both animations. The flash takes Face, whose skin paints it black, to
// white and back; the gradient takes Go's own image from red to blue in 0.5 seconds. The button's
// transition is None, so it adds no tint to the colours under test, and a retrigger shows as text
// in Log.
constexpr char kFlash[] = R"({"assets": {"peak": {"type": "ColorVariable", "defaultValue": "#FFFFFF"},
                               "rest": {"type": "ColorVariable", "defaultValue": "#000000"},
                               "fade": {"type": "GradientVariable", "defaultValue":
                                        {"colorKeys": [["#FF0000", 0], ["#0000FF", 1]]}}},
  "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
   {"name": "Go", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [200, 80]}, "Image": {"color": "#808080"},
      "Button": {"transition": "None"},
      "ColorGraphicClickAnimation": {"items": [{"mBindingTarget": "#Face", "mBindingData": "@#peak"}],
                                     "onRetrigger": {"target": "#Log:Label", "call": "text", "with": "again"}},
      "GradientGraphicClickAnimation": {"mBindingData": "@#fade", "duration": 0.5}},
    "children": [{"name": "Face", "components": {"Rectangle": {"size": [-20, -20]}, "Image": {},
                                                  "SkinUiGraphics": {"mBindingData": "@#rest"}}}]},
   {"name": "Log", "components": {"Label": {}}}]}]})";

class Flash : public testing::Test {
 protected:
  Flash() {
    app.Load(kFlash);
    // One step lets the skin paint Face before a test reads it.
    app.Step();
    flash = app.Find<ColorGraphicClickAnimation>("Go");
    gradient = app.Find<GradientGraphicClickAnimation>("Go");
  }
  Color Face() { return app.Find<Image>("Face")->GetColor(); }
  // Within this fixture and its tests this name hides the control class, which is why the class is
  // written as veltora::Button where it is needed.
  Color Button() { return app.Find<Image>("Go")->GetColor(); }

  TestApp app;
  TestUser user{app};
  Ref<ColorGraphicClickAnimation> flash;
  Ref<GradientGraphicClickAnimation> gradient;
};

TEST_F(Flash, RisesToThePeakAndFallsBackWithTheSkinOffMeanwhile) {
  EXPECT_EQ(Face(), Color(0, 0, 0, 1));
  EXPECT_EQ(Button(), Color(1, 0, 0, 1));  // The gradient at rest.
  user.Click("Go");
  EXPECT_TRUE(flash->State());
  // The skin must be off during a run, or it could paint its resting colour over the flash. It
  // comes back on when the run ends.
  EXPECT_FALSE(app.Find<SkinUiGraphics>("Face")->IsEnabled());
  app.StepSeconds(0.15);
  EXPECT_NEAR(Face().r, 1, 0.15);
  app.StepSeconds(0.25);
  EXPECT_FALSE(flash->State());
  EXPECT_EQ(Face(), Color(0, 0, 0, 1));
  EXPECT_TRUE(app.Find<SkinUiGraphics>("Face")->IsEnabled());
  // The flash is over after 0.4 seconds, but the gradient needs 0.5, so its end colour is read at
  // 0.6.
  app.StepSeconds(0.2);
  EXPECT_EQ(Button(), Color(0, 0, 1, 1));  // The gradient's end after a run.
}

TEST_F(Flash, AChangedGradientShowsItsStartAtRestButNotDuringARun) {
  Gradient green;
  green.colorKeys = {{Color(0, 1, 0), 0}, {Color(0, 0, 1), 1}};
  gradient->mBindingData->SetValue(green);
  EXPECT_EQ(Button(), Color(0, 1, 0, 1));
  user.Click("Go");
  app.StepSeconds(0.25);
  const Color during = Button();
  Gradient grey;
  grey.colorKeys = {{Color(0.5f, 0.5f, 0.5f), 0}, {Color(0, 0, 1), 1}};
  gradient->mBindingData->SetValue(grey);
  EXPECT_EQ(Button(), during) << "A run is not put back to its start";
  // Stopping halfway jumps to the end colour. Each gradient here ends in blue, so green after the
  // next change could only come from a component that still listens.
  gradient->SetEnabled(false);
  gradient->mBindingData->SetValue(green);
  EXPECT_EQ(Button(), Color(0, 0, 1, 1)) << "Switched off, it no longer listens";
}

TEST_F(Flash, AnItemWithoutAGraphicIsPassedOver) {
  // The empty item goes in front of the real one, so a loop that stopped at it would leave Face
  // unflashed.
  flash->items.insert(flash->items.begin(), ColorGraphicClickAnimation::ColorGraphicClickAnimationItem{});
  user.Click("Go");
  app.StepSeconds(0.15);
  EXPECT_NEAR(Face().r, 1, 0.15);
  flash->SetEnabled(false);
  EXPECT_FALSE(flash->State());
  EXPECT_EQ(Face(), Color(1, 1, 1, 1));
}

TEST_F(Flash, RetriggersOnlyWhenAllowedAndNotWhenTheButtonIsOff) {
  user.Click("Go");
  app.StepSeconds(0.2);
  user.Click("Go");
  EXPECT_EQ(app.Find<Label>("Log")->Text(), "");
  // The run is now 0.35 seconds old. It is over, so the second click was ignored; had it started
  // the run again, only 0.15 seconds of it would have passed.
  app.StepSeconds(0.15);
  EXPECT_FALSE(flash->State());

  flash->allowRetrigger = true;
  user.Click("Go");
  app.StepSeconds(0.2);
  user.Click("Go");
  EXPECT_EQ(app.Find<Label>("Log")->Text(), "again");
  // 0.4 seconds after the first click the flash still runs, since the allowed retrigger set its
  // time back to zero 0.2 seconds ago.
  app.StepSeconds(0.2);
  EXPECT_TRUE(flash->State());
  app.StepSeconds(0.2);
  EXPECT_FALSE(flash->State());

  app.Find<veltora::Button>("Go")->SetInteractable(false);
  // The gradient lasts longer than the flash and may still be running from the earlier clicks. It
  // must end first, or its state would be true whatever the last click does.
  app.StepSeconds(0.5);
  user.Click("Go");
  EXPECT_FALSE(flash->State());
  EXPECT_FALSE(gradient->State());
}

TEST_F(Flash, DisablingMidRunEndsAtTheEndColourAndRestoresTheFlashedGraphic) {
  int ends = 0;
  Object listener;
  gradient->onEnd.Add(&listener, [&] { ++ends; });
  user.Click("Go");
  app.StepSeconds(0.1);
  // Only 0.1 of the 0.5 seconds have passed, yet disabling counts as a full end: the end event
  // comes once and the last colour is shown.
  gradient->SetEnabled(false);
  flash->SetEnabled(false);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Button(), Color(0, 0, 1, 1));
  EXPECT_EQ(Face(), Color(1, 1, 1, 1));  // As it was when the flash first looked, before its skin had coloured it.
  EXPECT_TRUE(app.Find<SkinUiGraphics>("Face")->IsEnabled());
}

TEST_F(Flash, AStartHandlerThatStopsOrDisablesTheRunEndsItOnceAtItsEnd) {
  std::string events;
  Object listener;
  // The cast gives both animations one common type, which a braced list needs, so that a single
  // loop can hook them.
  for (ClickAnimationTiming* animation :
       {static_cast<ClickAnimationTiming*>(flash.Get()), static_cast<ClickAnimationTiming*>(gradient.Get())}) {
    animation->onStateChange.Add(&listener, [&](bool on) { events += on ? "+" : "-"; });
  }
  flash->onStart.Add(&listener, [&] { flash->SetState(false); });
  gradient->onStart.Add(&listener, [&] { gradient->SetEnabled(false); });
  user.Click("Go");
  // Each pair is one run that went on and off again before the click returned. A second end for
  // the same run would show as two minus signs in a row.
  EXPECT_EQ(events, "+-+-");
  EXPECT_FALSE(flash->State());
  EXPECT_FALSE(gradient->State());
  app.StepSeconds(0.5);
  EXPECT_EQ(Face(), Color(0, 0, 0, 1));
  EXPECT_TRUE(app.Find<SkinUiGraphics>("Face")->IsEnabled());
  EXPECT_EQ(Button(), Color(0, 0, 1, 1));

  // Nothing is left running to end again.
  gradient->SetEnabled(true);
  gradient->SetEnabled(false);
  flash->SetEnabled(false);
  EXPECT_EQ(events, "+-+-");
}

TEST_F(Flash, AnEndHandlerThatFlashesAgainHasTheLastWord) {
  std::string events;
  Object listener;
  bool again = true;
  flash->onStateChange.Add(&listener, [&](bool on) {
    events += on ? "+" : "-";
    // The exchange lets the handler start a new flash only the first time; without it each end
    // would start another run and the flash would never stay off.
    if (!on && std::exchange(again, false)) flash->SetState(true);
  });
  flash->onEnd.Add(&listener, [&] { events += "e"; });
  user.Click("Go");
  app.StepSeconds(0.4);
  EXPECT_EQ(events, "+-+") << "The first flash's end is not reported while the second runs";
  EXPECT_TRUE(flash->State());
  app.StepSeconds(0.4);
  // The state change is reported before the end event. At the first end the handler had already
  // switched the state on again, so that end event was left out and only the second run adds an e.
  EXPECT_EQ(events, "+-+-e");
}

/// Writes down what a run asks it to show.
class RecordedClickAnimation final : public AGraphicClickAnimation<GradientVariable, Graphic> {
 public:
  std::vector<float> shown;

 protected:
  void DoAnimation(float percent) override { shown.push_back(percent); }
};

TEST(ClickAnimation, ShowsTheRisingProgressThenExactlyTheEndBeforeItsEndEvents) {
  TestApp app;
  app.Load(kPad);
  const auto animation = app.Find("Pad")->Add<RecordedClickAnimation>();
  std::vector<float> atEnd;
  Object listener;
  animation->onEnd.Add(&listener, [&] { atEnd = animation->shown; });
  animation->OnClick({});
  app.StepSeconds(0.5);
  const std::vector<float>& shown = animation->shown;
  // Needed before the index of size minus 2 below, and the least that holds a start, a last
  // running step and the exact end.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), 0);
  // The last two values are left out. A frame can carry the progress past the end, as in 0, 0.4,
  // 0.8, 1.2, 1, where 1.2 is the last running step and the final 1 is set exactly.
  for (std::size_t i = 1; i + 2 < shown.size(); ++i) {
    EXPECT_GT(shown[i], shown[i - 1]) << i;
    EXPECT_LT(shown[i], 1) << i;
  }
  EXPECT_GE(shown[shown.size() - 2], 1);
  EXPECT_EQ(shown.back(), 1);
  EXPECT_EQ(atEnd, shown) << "The end events come after the last step";
  EXPECT_FALSE(animation->State());
}

TEST(ClickAnimation, ARetriggerStartsTheProgressAgainWithoutNewStartEvents) {
  TestApp app;
  app.Load(kPad);
  const auto animation = app.Find("Pad")->Add<RecordedClickAnimation>();
  animation->allowRetrigger = true;
  std::string events;
  Object listener;
  animation->onStart.Add(&listener, [&] { events += "start "; });
  animation->onStateChange.Add(&listener, [&](bool on) { events += on ? "on " : "off "; });
  animation->onRetrigger.Add(&listener, [&] { events += "again "; });
  animation->OnClick({});
  app.StepSeconds(0.2);
  animation->OnClick({});
  app.Step();
  EXPECT_LT(animation->shown.back(), 0.1f);
  // About 0.45 seconds after the first click, longer than one run lasts, so only the restart can
  // keep the state on. The event text shows that a restart sends neither a second on and start nor
  // an off in between.
  app.StepSeconds(0.25);
  EXPECT_TRUE(animation->State());
  app.StepSeconds(0.1);
  EXPECT_FALSE(animation->State());
  EXPECT_EQ(events, "on start again off ");
}

TEST(InverseGraphicColor, ColoursFromTheLumaOfItsSource) {
  using Mode = InverseGraphicColor::InverseMode;
  const Color red{1, 0, 0, 0.5f}, black{0, 0, 0, 1}, white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  const Color one{0.2f, 0.4f, 0.6f, 1}, two{0.8f, 0.6f, 0.4f, 0};
  // Red has a luma of 0.299, so its inverse grey is 1 - 0.299 = 0.701. Inverse and Gray keep the
  // source's alpha of 0.5, while the custom modes take alpha from the chosen colour. Grey at 0.5
  // still counts as dark and gives white, and a mode outside the enum still gives a colour.
  const std::tuple<Mode, Color, Color> cases[] = {
      {Mode::Inverse, red, {0, 1, 1, 0.5f}}, {Mode::Gray, red, {0.701f, 0.701f, 0.701f, 0.5f}},
      {Mode::BackAndWhite, white, black},    {Mode::BackAndWhite, grey, white},
      {Mode::FixCustomColors, white, one},   {Mode::FixCustomColors, black, two},
      {Mode::LerpCustomColors, black, two},  {Mode::LerpCustomColors, white, one},
      {static_cast<Mode>(9), white, black}};
  for (const auto& [mode, from, expected] : cases) {
    const Color result = InverseGraphicColor::ColorFor(mode, from, one, two);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(result.ToVector()[i], expected.ToVector()[i], 0.001) << EnumName(mode) << i;
  }
}

TEST(InverseGraphicColor, FollowsItsSourceWhileOn) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Back", "components": {"Image": {"color": "#FFFFFF"}}},
    {"name": "Text", "components": {"Image": {}, "InverseGraphicColor": {"source": "#Back"}}}]}])");
  const Ref<Image> back = app.Find<Image>("Back"), text = app.Find<Image>("Text");
  EXPECT_EQ(text->GetColor(), Color(0, 0, 0, 1));
  app.Step();
  back->SetColor(Color(0, 0, 0, 1));
  app.Step(2);
  // The source has turned black, but the state is off by default, so the text keeps the black it
  // got from the white source at load.
  EXPECT_EQ(text->GetColor(), Color(0, 0, 0, 1));
  const auto inverse = app.Find<InverseGraphicColor>("Text");
  inverse->SetState(true);
  app.Step();
  EXPECT_EQ(text->GetColor(), Color(1, 1, 1, 1));
  inverse->SetState(false);
  back->SetColor(Color(1, 1, 1, 1));
  app.Step(2);
  EXPECT_EQ(text->GetColor(), Color(1, 1, 1, 1));
  inverse->SetState(false);  // Switching off what is off recolours once.
  EXPECT_EQ(text->GetColor(), Color(0, 0, 0, 1));
}

}  // namespace
}  // namespace veltora
