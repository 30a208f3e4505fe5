/*
 * Tests controls that hide by themselves and filters that act on typed text, on one small screen
 * holding a zone, its controls and two input fields. A finger or mouse on the zone sets the
 * controller's state, and the state then shows or hides the target over the following frames. The
 * state can therefore be read at once, while the target needs time to pass first. Text is typed
 * through the simulated user and read back from the field after its validators have had each
 * character.
 */
#include "widgets/visibility/auto_hide.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/input_field.h"
#include "support/test_user.h"
#include "widgets/text/input_validators.h"

namespace veltora {
namespace {

class AutoHideTest : public testing::Test {
 protected:
  // The zone is centred and measures 400 by 300, so (640, 360) lies in its middle and (20, 360)
  // outside it. Controls takes no raycasts, so it can't catch the pointer itself.
  AutoHideTest() {
    app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Zone", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [400, 300]}, "Image": {},
        "UserInterfaceVisibilityController": {"target": "#Controls"}}},
      {"name": "Controls", "components": {"Rectangle": {"pin": "LowerCenter", "size": [300, 60]}, "CanvasGroup": {},
                                          "Image": {"raycastTarget": false}}},
      {"name": "Name", "components": {"Rectangle": {"pin": "UpperLeft", "size": [300, 40], "at": [10, -10]}, "Image": {},
        "InputField": {"textLabel": "./Text"}, "ValidateInputField_Regex": {}}, "children": [{"name": "Text", "components": {"Label": {}}}]},
      {"name": "Code", "components": {"Rectangle": {"pin": "UpperRight", "size": [300, 40], "at": [-10, -10]}, "Image": {},
        "InputField": {"textLabel": "./Text"}, "ValidateInputField_LowerUpper": {"validateType": "ToUpper"}},
       "children": [{"name": "Text", "components": {"Label": {}}}]}]}])");
    app.Step();
  }
  // Tells whether the target is active, not whether it can be seen: a target allowed to stay
  // active while hidden still counts as shown here, and its alpha has to be checked.
  bool Shown() { return app.Find("Controls")->IsActiveSelf(); }

  TestApp app;
  TestUser user{app};
};

TEST_F(AutoHideTest, AFingerOnTheZoneKeepsTheControlsAndTheyHideAfterItLifts) {
  app.StepSeconds(4);
  EXPECT_FALSE(Shown());
  user.Send(FingerChanged{1, TouchPhase::Began, {640, 360}});
  // Five seconds is longer than the four that hid the controls above, so it is the resting finger
  // that keeps them. The wait starts at the lift: they are still there after 2.5 seconds and gone
  // after 4.
  app.StepSeconds(5);
  EXPECT_TRUE(Shown());
  user.Send(FingerChanged{1, TouchPhase::Ended, {640, 360}});
  app.StepSeconds(2.5);
  EXPECT_TRUE(Shown());
  app.StepSeconds(1.5);
  EXPECT_FALSE(Shown());
}

TEST_F(AutoHideTest, AMouseShowsTheControlsOnlyForTheDelay) {
  app.StepSeconds(4);
  user.Hover(Vec2(640, 360));
  EXPECT_TRUE(app.Find<UserInterfaceVisibilityController>("Zone")->State());
  // The mouse is still over the zone, yet the controls go. Resting there does not hold them as a
  // finger does.
  app.StepSeconds(4);
  EXPECT_FALSE(Shown());
}

TEST_F(AutoHideTest, AMouseBringsTheControlsBackByPressingOnTheZoneOrComingBackIntoIt) {
  const auto zone = app.Find<UserInterfaceVisibilityController>("Zone");
  app.StepSeconds(4);
  user.Hover(Vec2(640, 360));
  app.StepSeconds(4);
  ASSERT_FALSE(zone->State());
  // The pointer has not moved since the controls hid, so the press alone brings them back. Further
  // down it is the return into the zone that does so, while leaving it changes nothing.
  user.MouseDown();
  user.MouseUp();
  EXPECT_TRUE(zone->State());
  app.StepSeconds(4);
  ASSERT_FALSE(zone->State());
  user.Hover(Vec2(20, 360));
  EXPECT_FALSE(zone->State());
  user.Hover(Vec2(640, 360));
  EXPECT_TRUE(zone->State());
}

TEST_F(AutoHideTest, EachChangeOfStateIsReportedOnceAndAHiddenTargetCanStayActive) {
  const auto zone = app.Find<UserInterfaceVisibilityController>("Zone");
  std::string events;
  zone->onActive.Add(zone.Get(), [&] { events += "+"; });
  zone->onInactive.Add(zone.Get(), [&] { events += "-"; });
  zone->SetState(false);
  zone->SetState(false);
  // The state changes at once, but the target is switched off only after it has had time to fade.
  app.StepSeconds(1);
  EXPECT_EQ(events, "-");
  EXPECT_FALSE(Shown());
  zone->disableTargetWhenNotVisible = false;
  zone->SetState(true);
  zone->SetState(true);
  app.StepSeconds(4);
  // Of the four calls two change nothing and add no sign: the first pair gives "-", the second
  // "+", and the last "-" comes from the auto-hide.
  EXPECT_EQ(events, "-+-");
  EXPECT_TRUE(Shown());
  EXPECT_EQ(app.Find<CanvasGroup>("Controls")->Alpha(), 0);
}

TEST_F(AutoHideTest, AHandlerThatTurnsTheStateBackHasTheLastWord) {
  const auto zone = app.Find<UserInterfaceVisibilityController>("Zone");
  const auto group = app.Find<CanvasGroup>("Controls");
  bool keepShown = true;
  zone->onInactive.Add(zone.Get(), [&] {
    // Turns the state back from inside the SetState(false) that raised the event. The outer call
    // must not go on to hide the target once the handler has returned.
    if (keepShown) zone->SetState(true);
  });
  zone->SetState(false);
  app.StepSeconds(1);
  EXPECT_TRUE(zone->State());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(group->Alpha(), 1);
  keepShown = false;
  // With the second that has passed already, this makes four, enough for the auto-hide. The
  // handler now lets it through.
  app.StepSeconds(3);
  EXPECT_FALSE(zone->State()) << "the auto-hide is still due";
  EXPECT_FALSE(Shown());

  // The same the other way round. keepShown has to be false by now, or the two handlers would keep
  // calling each other without end.
  zone->onActive.Add(zone.Get(), [&] { zone->SetState(false); });
  zone->SetState(true);
  app.StepSeconds(1);
  EXPECT_FALSE(zone->State());
  EXPECT_FALSE(Shown());
}

TEST_F(AutoHideTest, ValidatorsFilterEachTypedCharacter) {
  user.Fill("Name", "plan-B é_2.v1 x");
  // The hyphen and the two spaces are dropped, while the accented letter, underscore, full stop
  // and digits pass.
  EXPECT_EQ(app.Find<InputField>("Name")->Text(), "planBé_2.v1x");
  user.Fill("Code", "ab-c");
  EXPECT_EQ(app.Find<InputField>("Code")->Text(), "AB-C");
  // The pattern is read at each character: a new one holds from the next.
  app.Find<ValidateInputField_Regex>("Name")->MyRegEx = "^[0-9]$";
  user.Fill("Name", "a1b2");
  EXPECT_EQ(app.Find<InputField>("Name")->Text(), "12");
}

TEST_F(AutoHideTest, OfTwoValidatorsTheLastAddedDecidesAndOneWithoutAFieldSaysSo) {
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Both", "components": {"Rectangle": {"pin": "MiddleLeft", "size": [300, 40]}, "Image": {},
      "InputField": {"textLabel": "./Text"}, "ValidateInputField_Regex": {},
      "ValidateInputField_LowerUpper": {"validateType": "ToLower"}}, "children": [{"name": "Text", "components": {"Label": {}}}]},
    {"name": "Bare", "components": {"ValidateInputField_LowerUpper": {}}}]}])");
  app.Step();
  EXPECT_EQ(app.log.TakeErrors(), "No input field found\n");
  user.Fill("Both", "Ab-C d");
  // The regex validator alone would have dropped the hyphen and the space and kept the capitals.
  // They stay and the letters are lowered, so only the second validator had a say.
  EXPECT_EQ(app.Find<InputField>("Both")->Text(), "ab-c d");
}

TEST_F(AutoHideTest, TheNameFilterTakesLettersAndDigitsOfEveryScriptOneTypedCharacterAtATime) {
  const Ref<InputField> name = app.Find<InputField>("Name");
  // Letters of many scripts, some beyond the first plane, digits of other scripts, underscore and full stop.
  const std::string kept = "éλжبשकก漢ひ한ሀ𝒜𠀋٣३Ａ_.7";
  user.Fill("Name", "é λ-ж\u00a0بשकก漢ひ한€ሀ😀𝒜𠀋。٣،३\u200bＡ_.7");
  EXPECT_EQ(name->Text(), kept);
  // A typed batch, as an input method commits it, is filtered character by character and cut at the limit.
  name->characterLimit = 3;
  user.Fill("Name", "");
  EXPECT_EQ(name->Text(), "");
  // The space and the hyphen are filtered out before the limit of 3 is applied, so the three
  // ideographs fit and only the x is cut.
  user.Send(TextTyped{"日 本-語x"});
  EXPECT_EQ(name->Text(), "日本語");
  user.Type("y");
  EXPECT_EQ(name->Text(), "日本語");

  // Marks typed after their letter belong to it: an accent written apart, the vowel signs and the virama of
  // Devanagari, Arabic vowels, a Thai vowel above, Hebrew points.
  name->characterLimit = 0;
  for (const std::string typed : {"Zoe\u0308", "\u0905\u0928\u093F\u0932", "\u0928\u092E\u0938\u094D\u0924\u0947",
                                  "\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", "\u0E01\u0E34\u0E19",
                                  "\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD"}) {
    user.Fill("Name", typed);
    EXPECT_EQ(name->Text(), typed);
  }

  // A character whose capital is longer than one character stays as it was typed.
  user.Fill("Code", "жλßǆ𐐨ﬁσ");
  // The capitals of ß and the ﬁ ligature take two letters, so both stay. The other letters each
  // have a single capital, including the one beyond the first plane, which takes four bytes in
  // UTF-8.
  EXPECT_EQ(app.Find<InputField>("Code")->Text(), "ЖΛßǄ𐐀ﬁΣ");
}

}  // namespace
}  // namespace veltora
