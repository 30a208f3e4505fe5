/*
 * Checks sliders that together keep a total of 1, and a button that repeats while held, in small
 * apps loaded from JSON. The slider test sets one value and reads the others straight away,
 * without a step between. The repeat tests press through TestUser's pointer or SetState, let the
 * app step for some seconds, and then compare what their handlers recorded: a press, repetitions
 * that begin after 1 s and grow quicker, and one release.
 */
#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "support/middle_button.h"
#include "support/test_user.h"
#include "widgets/sliders/repeat_and_group.h"

namespace veltora {
namespace {

using testing::ElementsAre;

TEST(SliderGroupTest, SharesWhatIsLeftInProportionOrEvenly) {
  TestApp app;
  app.Load(
      R"([{"name": "A", "components": {"Slider": {"value": 0.5}}}, {"name": "B", "components": {"Slider": {"value": 0.3}}},
    {"name": "C", "components": {"Slider": {"value": 0.2}}}, {"name": "Group", "components": {"SliderGroup": {"sliders": ["#A", "#B", "#C"]}}}])");
  app.Step();
  const auto value = [&](const char* name) { return app.Find<Slider>(name)->Value(); };
  int changes = 0;
  const Ref<SliderGroup> group = app.Find<SliderGroup>("Group");
  group->onChanged.Add(group.Get(), [&] { ++changes; });
  // 0.2 is left for B and C, which held 0.3 and 0.2: B gets 0.2 * 0.3 / 0.5 = 0.12 and C gets 0.2
  // * 0.2 / 0.5 = 0.08.
  app.Find<Slider>("A")->SetValue(0.8f);
  EXPECT_NEAR(value("B"), 0.12f, 1e-5f);
  EXPECT_NEAR(value("C"), 0.08f, 1e-5f);
  EXPECT_EQ(changes, 1) << "Once for the move, not for the group's own changes";
  app.Find<Slider>("A")->SetValue(1);
  EXPECT_THAT((std::vector{value("B"), value("C")}), ElementsAre(0, 0));
  // A holds 1 and C holds 0, so in proportion the remaining 0.6 goes wholly to A.
  app.Find<Slider>("B")->SetValue(0.4f);
  EXPECT_NEAR(value("A"), 0.6f, 1e-5f);
  EXPECT_NEAR(value("C"), 0, 1e-5f);

  app.Load(R"([{"name": "X", "components": {"Slider": {}}}, {"name": "Y", "components": {"Slider": {}}},
    {"name": "Z", "components": {"Slider": {}}}, {"name": "Zeros", "components": {"SliderGroup": {"sliders": ["#X", "#Y", "#Z"]}}}])");
  app.Step();
  // X and Y are both zero and give no proportion to go by, so the 0.6 left is split evenly.
  app.Find<Slider>("Z")->SetValue(0.4f);
  EXPECT_NEAR(value("X"), 0.3f, 1e-5f);
  EXPECT_NEAR(value("Y"), 0.3f, 1e-5f);

  // The list can change while the group is live. With Z gone, X and Y alone make up the total, so
  // X at 0.5 leaves 0.5 for Y.
  app.Find<SliderGroup>("Zeros")->sliders.pop_back();
  app.Find<Slider>("Z")->SetValue(0.9f);
  EXPECT_NEAR(value("X"), 0.3f, 1e-5f) << "a slider taken out of the group moves nothing";
  app.Find<Slider>("X")->SetValue(0.5f);
  EXPECT_NEAR(value("Y"), 0.5f, 1e-5f);
}

TEST(PushButtonRepeatTest, RepeatsFasterWhileHeldAndStopsWhenLetGoOrBlocked) {
  TestApp app;
  TestUser user{app};
  LoadMiddleButton(app, "Plus", 80, R"("PushButtonRepeat": {})");
  const auto button = app.Find<PushButtonRepeat>("Plus");
  std::vector<std::string> events;
  button->onPressEvent.Add(button.Get(), [&] { events.push_back("press"); });
  button->onRepeatEvent.Add(button.Get(), [&] { events.push_back("repeat"); });
  button->onReleaseEvent.Add(button.Get(), [&] { events.push_back("release"); });
  user.Hold("Plus", 3);
  const auto repeats = std::count(events.begin(), events.end(), "repeat");
  EXPECT_EQ(events.front(), "press");
  EXPECT_EQ(events.back(), "release");
  // At 1 s, then 0.5 s later, and ever sooner: 1.5, 1.86, 2.15, 2.41, 2.65 and 2.87 s.
  EXPECT_NEAR(repeats, 7, 1);
  app.StepSeconds(2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "repeat"), repeats);

  events.clear();
  // Pressed without a pointer. After 1.2 s the first repetition has come, and blocking must then
  // end the press with no call to SetState(false).
  button->SetState(true);
  app.StepSeconds(1.2);
  app.Find<Button>("Plus")->SetInteractable(false);
  app.StepSeconds(1);
  EXPECT_EQ(events.back(), "release");
  EXPECT_FALSE(button->State());
}

TEST(PushButtonRepeatTest, RepeatsAfterTheDelayAtTheStartFrequencyThenRampsUp) {
  TestApp app;
  LoadMiddleButton(app, "Plus", 80, R"("PushButtonRepeat": {"m_FrequencyRamp": 1})");
  const auto button = app.Find<PushButtonRepeat>("Plus");
  std::vector<double> at;
  button->onRepeatEvent.Add(button.Get(), [&] { at.push_back(Clock().Time()); });
  const double pressed = Clock().Time();
  button->SetState(true);
  // The ramp ends about 2 s after the press, so the last interval before 3 s has the full speed.
  app.StepSeconds(3);
  button->SetState(false);
  // 1 s, then 0.5 s at 2 per second; 1/6 s at 6 per second half a second into the ramp; 0.1 s after the ramp.
  ASSERT_GE(at.size(), 6u);
  EXPECT_NEAR(at[0] - pressed, 1, 0.04);
  EXPECT_NEAR(at[1] - at[0], 0.5, 0.04);
  EXPECT_NEAR(at[2] - at[1], 1 / 6.0, 0.04);
  EXPECT_NEAR(at.back() - at[at.size() - 2], 0.1, 0.04);
}

TEST(PushButtonRepeatTest, LettingGoOutsideDisablingOrBlockingDuringTheFirstDelayEndsThePressOnce) {
  TestApp app;
  TestUser user{app};
  LoadMiddleButton(app, "Plus", 80, R"("PushButtonRepeat": {})");
  const auto button = app.Find<PushButtonRepeat>("Plus");
  std::string events;
  button->onPressEvent.Add(button.Get(), [&] { events += "p"; });
  button->onRepeatEvent.Add(button.Get(), [&] { events += "r"; });
  button->onReleaseEvent.Add(button.Get(), [&] { events += "-"; });
  // Starts from an empty record, so "" means that no event of any kind came in that time.
  const auto repeatsAfter = [&](float seconds) {
    events.clear();
    app.StepSeconds(seconds);
    return events;
  };

  // Let go away from the button.
  user.Hover("Plus");
  user.MouseDown();
  // 1.2 s lies between the repetitions at 1 s and 1.5 s, so exactly one "r" is recorded.
  app.StepSeconds(1.2);
  user.Hover(Vec2(10, 10));
  user.MouseUp();
  EXPECT_EQ(events, "pr-");
  EXPECT_EQ(repeatsAfter(2), "");

  // Disabled while held, then enabled again: one release, and it does not start again by itself.
  events.clear();
  button->SetState(true);
  app.StepSeconds(1.2);
  button->SetEnabled(false);
  button->SetEnabled(true);
  EXPECT_EQ(events, "pr-");
  EXPECT_EQ(repeatsAfter(2), "");

  // Blocked before the first repetition: released when the delay is over, without repeating.
  events.clear();
  button->SetState(true);
  app.Find<Button>("Plus")->SetInteractable(false);
  app.StepSeconds(1.2);
  EXPECT_EQ(events, "p-");
  EXPECT_FALSE(button->State());

  // A press handler that lets go at once leaves nothing running.
  app.Find<Button>("Plus")->SetInteractable(true);
  // The recording handler was added earlier, so "p" comes before the "-" this one causes. It stays
  // on the button, so this case has to come last.
  button->onPressEvent.Add(button.Get(), [&] { button->SetState(false); });
  events.clear();
  button->SetState(true);
  EXPECT_EQ(events, "p-");
  EXPECT_EQ(repeatsAfter(2), "");
  EXPECT_FALSE(button->State());
}

}  // namespace
}  // namespace veltora
