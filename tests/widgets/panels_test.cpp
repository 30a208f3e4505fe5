/*
 * Checks animations that move sizes, paddings and spacing between a minimum and a maximum, and a
 * viewer panel that drives such animations from a chosen key. A request starts a pass of one
 * second at normal speed, and each frame writes the values in between; most tests step 1.1 seconds
 * to be past the end. Buttons set the shared key, and the panel answers by moving its animations
 * and its back button. Several tests switch objects off in the middle of a pass, where the end
 * value has to appear as soon as the object is back.
 */
#include <gmock/gmock.h>

#include <array>

#include "engine/text/culture.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/groups.h"
#include "engine/ui/layout/layout_element.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "widgets/panels/size_animations.h"
#include "widgets/panels/viewer_panel.h"

namespace veltora {
namespace {

// The drawer is 50 wide but its minimum is 100, so a width of 100 after loading shows that the
// closed state was written. The maximum of 10.2 for the padding is a fraction on purpose, because
// paddings end up whole.
constexpr char kDrawer[] = R"({"assets": {"scale": {"type": "FloatVariable", "defaultValue": 1}},
  "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
   {"name": "Drawer", "components": {"Rectangle": {"pin": "MiddleLeft", "size": [50, 400]},
      "RectTransformSizeAnimation": {"scale": "@#scale",
                                     "layoutAnimations": [{"type": "WIDTH", "min": 100, "max": 300}]}}},
   {"name": "Column", "components": {"ColumnGroup": {},
      "VerticalLayoutElementSizeAnimation": {"layoutAnimations": [{"type": "PADDING_T", "min": 0, "max": 10.2},
                                                                  {"type": "SPACING", "min": 0, "max": 4.5}]}},
    "children": [
      {"name": "Details", "components": {"LayoutElement": {"minHeight": 40},
         "LayoutElementSizeAnimation": {"layoutAnimations": [{"type": "MIN_H", "min": 40, "max": 110}]}}}]}]}]})";

float Width(TestApp& app) { return app.Find<Rectangle>("Drawer")->SizeDelta().x; }

// A pass runs at an even pace: half a second gives 100 + 200 x 0.5 = 200. A request that comes
// during it is dropped, not queued, so currentState stays true and the drawer goes on to 300.
TEST(SizeAnimation, OpensOverASecondAndIgnoresRequestsMeanwhile) {
  TestApp app;
  app.Load(kDrawer);
  const Ref<RectTransformSizeAnimation> drawer = app.Find<RectTransformSizeAnimation>("Drawer");
  EXPECT_EQ(Width(app), 100);
  drawer->Toggle(true);
  app.StepSeconds(0.5);
  EXPECT_NEAR(Width(app), 200, 5);
  drawer->Toggle(false);
  EXPECT_TRUE(drawer->currentState);
  app.StepSeconds(0.6);
  EXPECT_EQ(Width(app), 300);
  EXPECT_FALSE(drawer->IsPlaying());

  // The factor multiplies the speed, so at 2 the pass takes half a second and 0.55 is enough.
  // Toggle without an argument goes to the other state.
  drawer->factor = 2;
  drawer->Toggle();
  app.StepSeconds(0.55);
  EXPECT_EQ(Width(app), 100);
}

/// The drawer asked to open, switched off `seconds` later and back on.
Ref<RectTransformSizeAnimation> OpenedAndSwitchedOffAndOn(TestApp& app, double seconds) {
  app.Load(kDrawer);
  const Ref<RectTransformSizeAnimation> drawer = app.Find<RectTransformSizeAnimation>("Drawer");
  drawer->Toggle(true);
  app.StepSeconds(seconds);
  // No frame is stepped between off and on, so what the caller reads next was written by the
  // switching itself.
  app.Find("Drawer")->SetActive(false);
  app.Find("Drawer")->SetActive(true);
  return drawer;
}

// At 0.3 seconds the drawer is only near 160, yet it must stand at 300 once it is back. The
// interrupted pass must also stop counting as running, or the next Toggle would be ignored as one
// made in mid-pass.
TEST(SizeAnimation, ADisableMidPassEndsItWhenTheDrawerIsBackAndBlocksNoLaterRequest) {
  TestApp app;
  const Ref<RectTransformSizeAnimation> drawer = OpenedAndSwitchedOffAndOn(app, 0.3);
  EXPECT_EQ(Width(app), 300);
  drawer->Toggle(false);
  app.StepSeconds(1.1);
  EXPECT_EQ(Width(app), 100);
  EXPECT_FALSE(drawer->currentState);
  drawer->Toggle(true);
  app.StepSeconds(1.1);
  EXPECT_EQ(Width(app), 300);
}

TEST(SizeAnimation, ADrawerLeftOpenIsStillOpenWhenEnabledAgainOrRescaledUnlessItStartsOver) {
  TestApp app;
  const Ref<RectTransformSizeAnimation> drawer = OpenedAndSwitchedOffAndOn(app, 1.1);
  EXPECT_EQ(Width(app), 300);
  // A new scale is applied at once, without a pass, to the state the drawer is in: 300 x 2 = 600.
  // The closed width doubles as well, to 200.
  drawer->scale->SetValue(2);
  EXPECT_EQ(Width(app), 600);
  drawer->Toggle(false);  // One request closes it.
  app.StepSeconds(1.1);
  EXPECT_EQ(Width(app), 200);

  // With this set, switching the object off forgets that it was open, and it returns at the
  // initial, closed width of 100 x 2.
  drawer->resetInitStateOnDisable = true;
  drawer->Toggle(true);
  app.StepSeconds(1.1);
  app.Find("Drawer")->SetActive(false);
  app.Find("Drawer")->SetActive(true);
  EXPECT_EQ(Width(app), 200);
  EXPECT_FALSE(drawer->currentState);
}

TEST(SizeAnimation, ALayoutPassCutShortOrNeverBegunEndsWhenTheObjectIsBack) {
  TestApp app;
  app.Load(kDrawer);
  // Reads the minimum from what the element asks of the layout, not from the animation, so it
  // shows the value as written.
  const auto minHeight = [&] { return app.Find<LayoutElement>("Details")->AskedSizes(kVertical).minimum; };
  const Ref<LayoutElementSizeAnimation> details = app.Find<LayoutElementSizeAnimation>("Details");
  details->Toggle(true);
  app.Find<VerticalLayoutElementSizeAnimation>("Column")->Toggle(true);
  app.StepSeconds(0.3);
  // Switching off the parent stops both layout passes at 0.3 seconds. The second that follows
  // moves nothing; the ends are written when the parent is active again.
  app.Find("Screen")->SetActive(false);
  app.StepSeconds(1);
  app.Find("Screen")->SetActive(true);
  EXPECT_EQ(minHeight(), 110);
  EXPECT_EQ(app.Find<ColumnGroup>("Column")->padding.top, 11);
  EXPECT_EQ(app.Find<ColumnGroup>("Column")->spacing, 4.5f);

  app.Find("Screen")->SetActive(false);
  // Asked for while the object is inactive, so no pass can begin; the request is kept and carried
  // out in full on the return.
  details->Toggle(false);
  EXPECT_EQ(minHeight(), 110);  // Nothing moves while it is away.
  app.Find("Screen")->SetActive(true);
  EXPECT_EQ(minHeight(), 40);
}

// Layout animations take a request in mid-pass, where the drawer's would drop it. Each pass starts
// from its own fixed end, so the height jumps from about 61 to near 110 on the turn back. For a
// time two passes run together, and the one asked for later must decide the value.
TEST(SizeAnimation, ALayoutAskedBackMidPassStartsFromTheOtherEndAndTheLaterPassHasTheLastWord) {
  TestApp app;
  app.Load(kDrawer);
  const auto minHeight = [&] { return app.Find<LayoutElement>("Details")->AskedSizes(kVertical).minimum; };
  const Ref<LayoutElementSizeAnimation> details = app.Find<LayoutElementSizeAnimation>("Details");
  details->Toggle(false);  // The state it is in.
  app.StepSeconds(0.5);
  // Asking for the present state starts nothing. A pass from the open end would stand near 75
  // after this half second.
  EXPECT_EQ(minHeight(), 40);
  details->Toggle(true);
  app.StepSeconds(0.3);
  ASSERT_NEAR(minHeight(), 40 + 70 * 0.3, 4);
  details->Toggle(false);
  app.Step();
  EXPECT_GT(minHeight(), 100);
  // The first pass ends meanwhile; the later one goes on.
  app.StepSeconds(0.8);
  // The later pass is about 0.82 seconds old by now, which gives 110 - 57.4 = 52.6. The first one
  // has reached its end at 110 in the meantime and must not have left that value behind.
  EXPECT_NEAR(minHeight(), 110 - 70 * 0.82, 5);
  app.StepSeconds(0.3);
  EXPECT_EQ(minHeight(), 40);
  EXPECT_FALSE(details->currentState);

  // Without speed a pass never ends.
  const Ref<RectTransformSizeAnimation> drawer = app.Find<RectTransformSizeAnimation>("Drawer");
  // The pass counts as running but makes no progress, so the width stays at 100.
  drawer->factor = 0;
  drawer->Toggle(true);
  app.StepSeconds(2);
  EXPECT_TRUE(drawer->IsPlaying());
  EXPECT_EQ(Width(app), 100);
}

TEST(SizeAnimation, PaddingsAreWholeAndEachStepIsLoggedInTheDevicesCulture) {
  TestApp app;
  // French writes decimals with a comma, so the log tells whether the numbers are formatted by the
  // current culture. Set before loading, so it holds for each step that is logged.
  SetCurrentCulture("fr-FR");
  app.Load(kDrawer);
  const Ref<ColumnGroup> column = app.Find<ColumnGroup>("Column");
  app.Find<VerticalLayoutElementSizeAnimation>("Column")->Toggle(true);
  app.StepSeconds(1.1);
  // Paddings are rounded up, 10.2 to 11, while the spacing keeps its fraction.
  EXPECT_EQ(column->padding.top, 11);
  EXPECT_EQ(column->spacing, 4.5f);
  EXPECT_GT(app.log.Count("New value = "), 10);
  EXPECT_THAT(app.log.Text(), testing::ContainsRegex("New value = [0-9]+,[0-9]+ FOR PADDING_T"));
  // A single number with a point would mean that some step was written without the culture.
  EXPECT_THAT(app.log.Text(), testing::Not(testing::ContainsRegex("New value = [0-9]+\\.[0-9]+ FOR")));
}

// ChangeState(true) aims at one and a half times the maximum, 300 x 1.5 = 450, and leaves
// currentState alone. The wider target is remembered, so a new scale of 2 gives 900; hiding
// returns to the plain minimum, 100 x 2.
TEST(SizeAnimation, ShowingByChangeStateEndsHalfAsWideAgainAndStaysSoUntilItHides) {
  TestApp app;
  app.Load(kDrawer);
  const Ref<RectTransformSizeAnimation> drawer = app.Find<RectTransformSizeAnimation>("Drawer");
  drawer->ChangeState(true);
  app.StepSeconds(0.5);
  EXPECT_NEAR(Width(app), 275, 8) << "Half way from 100 to 450";
  app.StepSeconds(0.6);
  EXPECT_EQ(Width(app), 450);
  EXPECT_FALSE(drawer->IsPlaying());
  EXPECT_FALSE(drawer->currentState);
  drawer->scale->SetValue(2);
  EXPECT_EQ(Width(app), 900);

  drawer->ChangeState(false);
  app.StepSeconds(1.1);
  EXPECT_EQ(Width(app), 200);
}

TEST(SizeAnimation, EachKindOfEntryWritesItsOwnQuantityAndLeavesTheOtherSide) {
  // A rectangle 100 by 50 at (10, 20) in the middle: its corners lie at (-40, -5) and (60, 45).
  const struct {
    const char* type;
    // Points to the Rectangle getter that shows the quantity this kind of entry writes.
    Vec2 (Rectangle::*read)() const;
    Vec2 expected;
  } rectangles[] = {
      {"POS_X", &Rectangle::AnchoredPosition, {37, 20}}, {"POS_Y", &Rectangle::AnchoredPosition, {10, 37}},
      {"RIGHT", &Rectangle::OffsetMax, {37, 45}},        {"LEFT", &Rectangle::OffsetMin, {37, -5}},
      {"TOP", &Rectangle::OffsetMax, {60, 37}},          {"BOTTOM", &Rectangle::OffsetMin, {-40, 37}},
      {"WIDTH", &Rectangle::SizeDelta, {37, 50}},        {"HEIGHT", &Rectangle::SizeDelta, {100, 37}},
  };
  for (const auto& c : rectangles) {
    TestApp app;
    // Starts in the open state, so the maximum is written on loading and no pass has to be
    // stepped.
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Panel", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [100, 50], "at": [10, 20]}},
        "RectTransformSizeAnimation": {{"initState": true, "layoutAnimations": [{{"type": "{}", "min": 0, "max": 37}}]}}}}}}]}}])",
                         c.type));
    EXPECT_EQ((*app.Find<Rectangle>("Panel").*c.read)(), c.expected) << c.type;
  }

  // The order matters: even places are widths and odd ones heights, and each pair shares one
  // quantity. Place 3, PREFERRED_H, is therefore read on the vertical axis at index 3 / 2 = 1, the
  // preferred size.
  const char* elements[] = {"MIN_W", "MIN_H", "PREFERRED_W", "PREFERRED_H", "FLEXIBLE_W", "FLEXIBLE_H"};
  for (int i = 0; i < 6; ++i) {
    TestApp app;
    app.Load(fmt::format(R"([{{"name": "Row", "components": {{"Rectangle": {{}}, "LayoutElement": {{}},
      "LayoutElementSizeAnimation": {{"layoutAnimations": [{{"type": "{}", "min": 0, "max": 37}}]}}}}}}])",
                         elements[i]));
    app.Find<LayoutElementSizeAnimation>("Row")->Toggle(true);
    app.StepSeconds(1.1);
    const LayoutSizes asked = app.Find<LayoutElement>("Row")->AskedSizes(i % 2 == 0 ? kHorizontal : kVertical);
    EXPECT_EQ((std::array{asked.minimum, asked.preferred, asked.flexible}[i / 2]), 37) << elements[i];
    const LayoutSizes other = app.Find<LayoutElement>("Row")->AskedSizes(i % 2 == 0 ? kVertical : kHorizontal);
    // The same quantity on the other axis must not have received the value too.
    EXPECT_NE((std::array{other.minimum, other.preferred, other.flexible}[i / 2]), 37) << elements[i];
  }

  TestApp app;
  app.Load(R"([{"name": "Column", "components": {"Rectangle": {}, "ColumnGroup": {},
    "VerticalLayoutElementSizeAnimation": {"layoutAnimations": [{"type": "PADDING_L", "min": 0, "max": 1.5},
      {"type": "PADDING_R", "min": 0, "max": 2.5}, {"type": "PADDING_T", "min": 0, "max": 3.5},
      {"type": "PADDING_B", "min": 0, "max": 4.5}, {"type": "SPACING", "min": 0, "max": 5.5}]}}}])");
  app.Find<VerticalLayoutElementSizeAnimation>("Column")->Toggle(true);
  app.StepSeconds(1.1);
  const Ref<ColumnGroup> column = app.Find<ColumnGroup>("Column");
  // Halves go up in every case: 1.5, 2.5, 3.5 and 4.5 give 2, 3, 4 and 5, where rounding to even
  // would give 2, 2, 4 and 4. The spacing stays at 5.5.
  EXPECT_EQ((std::array{column->padding.left, column->padding.right, column->padding.top, column->padding.bottom,
                        column->spacing}),
            (std::array{2.f, 3.f, 4.f, 5.f, 5.5f}));
}

// The panel starts open at 400. Layers has a fade time of 0 and so changes colour at once, Views
// fades with the default time, and Tour lacks showPanel, so it picks a key without moving the
// panel.
constexpr char kViewer[] = R"({"assets": {"chosen": {"type": "StringVariable"}},
  "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
   {"name": "Panel", "components": {"Rectangle": {"pin": "MiddleRight", "size": [400, 600]},
      "RectTransformSizeAnimation": {"initState": true, "layoutAnimations": [{"type": "WIDTH", "min": 0, "max": 400}]},
      "ShowHideViewerPanel": {"enumVV": "@#chosen", "rectTransformSizeAnimationEnum": "#Panel", "btnBack": "#Back"}}},
   {"name": "Back", "active": false, "components": {"Rectangle": {"pin": "UpperLeft", "size": [60, 60]}, "Image": {}}},
   {"name": "Layers", "components": {"Rectangle": {"pin": "LowerLeft", "size": [80, 80]}, "Image": {}, "Button": {},
      "ShowHideViewerPanelItem": {"showPanel": true, "data": {"value": "Layers"}, "fadeTime": 0,
                                  "graphicList": [{"graphic": ".", "On": "#FF0000", "Off": "#0000FF"}]}}},
   {"name": "Views", "components": {"Rectangle": {"pin": "LowerLeft", "size": [80, 80], "at": [100, 0]}, "Image": {},
      "Button": {}, "ShowHideViewerPanelItem": {"showPanel": true, "data": {"value": "Views"},
                                                "graphicList": [{"graphic": ".", "On": "#FF0000", "Off": "#0000FF"}]}}},
   {"name": "Tour", "components": {"Rectangle": {"pin": "LowerLeft", "size": [80, 80], "at": [200, 0]}, "Image": {},
      "Button": {}, "ShowHideViewerPanelItem": {"data": {"value": "Tour"}}}}]}]})";

// Follows one key through the scene: a click sets it, a click on another button replaces it, and a
// second click on the same button clears it. The panel's currentState is false while a button with
// showPanel is chosen and true again once the key is cleared.
TEST(ViewerPanel, OneButtonAtATimeChoosesTheKeyAndDrivesThePanel) {
  TestApp app;
  TestUser user{app};
  app.Load(kViewer);
  const Ref<StringVariable> chosen = app.Find<ShowHideViewerPanel>("Panel")->enumVV;
  const Ref<RectTransformSizeAnimation> panel = app.Find<RectTransformSizeAnimation>("Panel");
  EXPECT_EQ(app.Find<Image>("Layers")->GetColor(), Color(0, 0, 1, 1));

  user.Click("Layers");
  EXPECT_EQ(chosen->Value(), "Layers");
  EXPECT_FALSE(panel->currentState);
  EXPECT_TRUE(app.Find("Back")->IsActiveSelf());
  EXPECT_EQ(app.Find<Image>("Layers")->GetColor(), Color(1, 0, 0, 1));
  // Lets the pass end before the next click, since the panel's animation ignores requests in
  // mid-pass.
  app.StepSeconds(1.1);

  user.Click("Views");
  EXPECT_EQ(chosen->Value(), "Views");
  EXPECT_FALSE(app.Find<ShowHideViewerPanelItem>("Layers")->State());
  EXPECT_EQ(app.Find<Image>("Layers")->GetColor(), Color(0, 0, 1, 1));

  user.Click("Views");
  EXPECT_EQ(chosen->Value(), "");
  EXPECT_FALSE(app.Find("Back")->IsActiveSelf());
  EXPECT_TRUE(panel->currentState);
  app.StepSeconds(1.1);

  user.Click("Tour");  // Chooses its key, but does not show the panel.
  EXPECT_EQ(chosen->Value(), "Tour");
  EXPECT_TRUE(panel->currentState);
  EXPECT_FALSE(app.Find("Back")->IsActiveSelf());

  app.Find<ShowHideViewerPanel>("Panel")->ForcePanelState(true);  // The same key again clears it.
  EXPECT_EQ(chosen->Value(), "");
  // Clearing the key through the panel does not reach the button, which still counts itself as on.
  EXPECT_TRUE(app.Find<ShowHideViewerPanelItem>("Tour")->State());
}

// The list of further animations begins with a null entry, which has to be skipped without keeping
// Tabs from being driven.
TEST(ViewerPanel, TheFurtherAnimationsFollowTheChoiceAndTheMenuStateLikeTheMainOne) {
  TestApp app;
  app.Load(R"({"assets": {"chosen": {"type": "StringVariable"}},
    "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
     {"name": "Panel", "components": {"Rectangle": {"pin": "MiddleRight", "size": [400, 600]},
        "RectTransformSizeAnimation": {"initState": true, "layoutAnimations": [{"type": "WIDTH", "min": 0, "max": 400}]},
        "ShowHideViewerPanel": {"enumVV": "@#chosen", "rectTransformSizeAnimationEnum": "#Panel",
                                "extraRectTransformSizeAnimationEnum": [null, "#Tabs"]}}},
     {"name": "Tabs", "components": {"Rectangle": {"pin": "UpperRight", "size": [400, 60]},
        "RectTransformSizeAnimation": {"initState": true, "layoutAnimations": [{"type": "WIDTH", "min": 0, "max": 400}]}}},
     {"name": "Layers", "components": {"Rectangle": {"pin": "LowerLeft", "size": [80, 80]}, "Image": {}, "Button": {},
        "ShowHideViewerPanelItem": {"showPanel": true, "data": {"value": "Layers"}}}}]}]})");
  const Ref<ShowHideViewerPanel> switcher = app.Find<ShowHideViewerPanel>("Panel");
  // Reads both animations together, main one first, since they must always change as a pair.
  const auto states = [&] {
    return std::vector{app.Find<RectTransformSizeAnimation>("Panel")->currentState,
                       app.Find<RectTransformSizeAnimation>("Tabs")->currentState};
  };
  app.Find<ShowHideViewerPanelItem>("Layers")->SimulateClick();
  EXPECT_THAT(states(), testing::ElementsAre(false, false));
  // Both passes must be over, or SetMenuPanelState would be ignored by the animations.
  app.StepSeconds(1.1);
  switcher->SetMenuPanelState(true);
  EXPECT_THAT(states(), testing::ElementsAre(true, true));
  EXPECT_EQ(switcher->enumVV->Value(), "Layers") << "The menu state leaves the choice alone";
}

TEST(ViewerPanel, TheShowHideActionFlipsItsAnimationsAndItsIcon) {
  TestApp app;
  // Opens the sample's assets, because the two sprites are named there rather than in the scene
  // below.
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
   {"name": "Icon", "components": {"Rectangle": {}, "Image": {}}},
   {"name": "Drawer", "components": {"Rectangle": {"pin": "MiddleLeft", "size": [50, 400]},
      "RectTransformSizeAnimation": {"layoutAnimations": [{"type": "WIDTH", "min": 0, "max": 300}]},
      "ShowHideViewerPanel": {"iconShowHide": "#Icon", "spriteShow": "@icons/eye", "spriteHide": "@icons/close",
                              "rectTransformSizeAnimations": ["#Drawer"]}}}]}])");
  const Ref<ShowHideViewerPanel> panel = app.Find<ShowHideViewerPanel>("Drawer");
  const Ref<Image> icon = app.Find<Image>("Icon");
  // The first call shows and the second hides. Each round steps past the end of the pass, so the
  // second request is not dropped and the width is exact.
  for (const bool shown : {true, false}) {
    panel->ChangePanelState();
    EXPECT_EQ(panel->State(), shown);
    EXPECT_EQ(icon->GetSprite(), shown ? panel->spriteShow : panel->spriteHide);
    app.StepSeconds(1.1);
    EXPECT_EQ(Width(app), shown ? 300 : 0);
  }
}

// The clock stands still for the game, so a fade that counted scaled time would stay blue. It must
// run on real time instead: about half red after 0.1 seconds and fully red by 0.25.
TEST(ViewerPanel, AButtonsColourFadesOnWhileTheGamesTimeStandsStill) {
  TestApp app;
  TestUser user{app};
  app.Load(kViewer);
  Clock().timeScale = 0;
  user.Click("Views");
  app.StepSeconds(0.1);
  EXPECT_NEAR(app.Find<Image>("Views")->GetColor().r, 0.5f, 0.1f);
  app.StepSeconds(0.15);
  EXPECT_EQ(app.Find<Image>("Views")->GetColor(), Color(1, 0, 0, 1));
  // Puts the normal speed back, since the clock is not a member of this test's app.
  Clock().timeScale = 1;
}

TEST(ViewerPanel, AColourFadeCutShortEndsWhenTheButtonIsBack) {
  TestApp app;
  TestUser user{app};
  app.Load(kViewer);
  user.Click("Views");
  app.Step(3);  // A quarter of the way from blue to red.
  app.Find("Views")->SetActive(false);
  app.StepSeconds(1);
  app.Find("Views")->SetActive(true);
  // Read without stepping a frame after the return: the colour must already be at its end, not
  // resume from the quarter it had reached.
  EXPECT_EQ(app.Find<Image>("Views")->GetColor(), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace veltora
