/*
 * Checks how widgets place, size, fold and move rectangles, by loading small JSON scenes and
 * reading back the positions, sizes, flags and log lines that result. A test loads its scene,
 * changes it through a component call or a simulated click, steps frames or seconds, and then
 * compares. Halfway checks allow a tolerance because time advances in whole frames, while checks
 * after a move's end mostly ask for exact values. The order of steps matters: a change to layout
 * sizes shows up once a frame has run, so a step usually stands between the change and its check.
 * Scenes shared by several tests are constants or come from fixtures, and the expected numbers
 * follow from the paddings, spacings and sizes written in them.
 */
#include <gmock/gmock.h>

#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout/layout_element.h"
#include "support/captured_log.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "widgets/gallery/grid_item_size.h"
#include "widgets/layouts/animated_layout_group.h"
#include "widgets/layouts/grid_settings.h"
#include "widgets/layouts/layout_overflow.h"
#include "widgets/layouts/layout_systems.h"
#include "widgets/layouts/orientation_layouts.h"
#include "widgets/layouts/rect_toggles.h"
#include "widgets/screen/orientation.h"

namespace veltora {
namespace {

// Gives the position relative to the anchors, not the world position, so it can be compared with
// the anchoredPosition3D values of the scenes. The name must belong to an object with a Rectangle,
// as the result is dereferenced without a check.
Vec2 PlaceOf(TestApp& app, std::string_view name) { return app.Find<Rectangle>(name)->AnchoredPosition(); }

// Two layouts times two targets make four entries, though "Wide" is listed twice, as numbers 0 and
// 2. The panel carries the system and is also one of its targets. It starts at 100 by 100, which
// neither layout gives it, so a test can tell whether a layout has been applied. "Narrow" also
// switches the tip off, which lets tests see when in a transition the flag changes.
constexpr char kLayouts[] = R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
  {"name": "Panel", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 100]},
    "AnimatedUiLayoutSystem": {"layoutNames": ["Wide", "Narrow", "Wide"], "rectTargetsList": ["#Panel", "#Tip"],
      "layoutEntry": [
        {"layoutName": "Wide", "rTarget": "#Panel", "isActive": true,
         "data": {"localScale": [1, 1, 1], "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                  "sizeDelta": [400, 100], "anchoredPosition3D": [0, 0, 0]}},
        {"layoutName": "Wide", "rTarget": "#Tip", "isActive": true,
         "data": {"localScale": [1, 1, 1], "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                  "sizeDelta": [50, 50], "anchoredPosition3D": [0, 200, 0]}},
        {"layoutName": "Narrow", "rTarget": "#Panel", "isActive": true,
         "data": {"localScale": [1, 1, 1], "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                  "sizeDelta": [100, 300], "anchoredPosition3D": [-200, 0, 0]}},
        {"layoutName": "Narrow", "rTarget": "#Tip", "isActive": false,
         "data": {"localScale": [1, 1, 1], "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                  "sizeDelta": [50, 50], "anchoredPosition3D": [0, -200, 0]}}]}}},
  {"name": "Tip", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [10, 10]}}}]}])";

// Goes through one system step by step, so each block starts from the layout that the block before
// it left.
TEST(LayoutSystem, SwitchesByNameAtOnceOrOverTheTransition) {
  TestApp app;
  app.Load(kLayouts);
  const Ref<AnimatedUiLayoutSystem> system = app.Find<AnimatedUiLayoutSystem>("Panel");
  system->SetCurrentLayer(0);  // The current number already: nothing happens.
  EXPECT_EQ(app.Find<Rectangle>("Panel")->SizeDelta(), Vec2(100, 100));
  // Number 0 is already current, yet asking for it by name applies the layout. With
  // animateTransition still off, the new values are there without a step.
  system->SetCurrentLayerName("Wide");
  EXPECT_EQ(app.Find<Rectangle>("Panel")->SizeDelta(), Vec2(400, 100));
  EXPECT_EQ(PlaceOf(app, "Tip"), Vec2(0, 200));

  system->animateTransition = true;
  system->SetCurrentLayerName("Narrow");
  app.StepSeconds(0.25);
  // The panel goes from 0 to -200, so half of the half-second transition puts it near -100.
  EXPECT_NEAR(PlaceOf(app, "Panel").x, -100, 8);
  EXPECT_TRUE(app.Find("Tip")->IsActiveSelf());  // Shown while it moves away.
  // Together 0.55 seconds have passed, beyond the end of the transition, so the values must now be
  // exact and the tip's flag must have followed.
  app.StepSeconds(0.3);
  EXPECT_EQ(app.Find<Rectangle>("Panel")->SizeDelta(), Vec2(100, 300));
  EXPECT_EQ(PlaceOf(app, "Tip"), Vec2(0, -200));
  EXPECT_FALSE(app.Find("Tip")->IsActiveSelf());

  system->SetCurrentLayer(2);  // The second "Wide" gives the first one's entries.
  app.StepSeconds(0.6);
  EXPECT_EQ(app.Find<Rectangle>("Panel")->SizeDelta(), Vec2(400, 100));
  // Valid numbers are 0 to 2. Neither the number 5 nor the unknown name finds a layout, and each
  // leaves one line in the log; the searched text must match the logged spelling letter for
  // letter.
  system->SetCurrentLayer(5);
  system->SetCurrentLayerName("Tall");
  EXPECT_EQ(app.log.Count("Layer id out of range -> 5"), 1);
  EXPECT_EQ(app.log.Count("canont find layout with name -> Tall"), 1);
}

// The two ways of choosing a layout differ when it is already the current one: the number is
// ignored, the name applies the entries once more. Code that wants to restore a disturbed layout
// therefore has to go by name.
TEST(LayoutSystem, TheCurrentNameAppliesItsLayoutAgainButTheCurrentNumberDoesNot) {
  TestApp app;
  app.Load(kLayouts);
  const Ref<AnimatedUiLayoutSystem> system = app.Find<AnimatedUiLayoutSystem>("Panel");
  const Ref<Rectangle> panel = app.Find<Rectangle>("Panel");
  system->SetCurrentLayerName("Wide");
  // A size that no layout holds, so that the next checks show whether the entries were written
  // again.
  panel->SetSizeDelta({10, 10});
  system->SetCurrentLayer(0);
  EXPECT_EQ(panel->SizeDelta(), Vec2(10, 10));
  system->SetCurrentLayerName("Wide");
  EXPECT_EQ(panel->SizeDelta(), Vec2(400, 100));

  // Animated, the same name starts the move over from where the panel stands.
  system->animateTransition = true;
  // Starting at 0 makes the numbers easy to follow: halfway to 400 is 200.
  panel->SetSizeDelta({0, 100});
  system->SetCurrentLayerName("Wide");
  app.StepSeconds(0.25);
  EXPECT_NEAR(panel->SizeDelta().x, 200, 20);
  system->SetCurrentLayerName("Wide");
  app.StepSeconds(0.25);
  // The second call set out from about 200 with a fresh half second, so halfway through it the
  // width is (200 + 400) / 2 = 300. Had the call been ignored, the first move would be at its end
  // by now, near 400.
  EXPECT_NEAR(panel->SizeDelta().x, 300, 20);
  app.StepSeconds(0.3);
  EXPECT_EQ(panel->SizeDelta(), Vec2(400, 100));
}

// Guards against a jump when the direction changes: the new transition must begin at the present
// values and not at those of the layout being left.
TEST(LayoutSystem, ASwitchDuringATransitionSetsOutFromWhereTheTargetsStand) {
  TestApp app;
  app.Load(kLayouts);
  const Ref<AnimatedUiLayoutSystem> system = app.Find<AnimatedUiLayoutSystem>("Panel");
  system->SetCurrentLayerName("Wide");
  system->animateTransition = true;
  system->SetCurrentLayerName("Narrow");
  app.StepSeconds(0.25);
  const float midway = PlaceOf(app, "Panel").x;
  ASSERT_NEAR(midway, -100, 8);
  system->SetCurrentLayerName("Wide");
  app.StepSeconds(0.25);
  // From about -100 back to 0, half the time leaves about -50. Setting out from Narrow's own place
  // at -200 would give -100 here.
  EXPECT_NEAR(PlaceOf(app, "Panel").x, midway / 2, 8);
  app.StepSeconds(0.3);
  EXPECT_EQ(PlaceOf(app, "Panel"), Vec2(0, 0));
  // The interrupted move to Narrow would have switched the tip off at its end; that must not
  // happen any more once Wide has taken over.
  EXPECT_TRUE(app.Find("Tip")->IsActiveSelf());
}

// A transition needs frames in which the system is enabled and active. When it loses them midway,
// or has none from the start, the targets must still end up in the chosen layout and not stay
// halfway.
TEST(LayoutSystem, ASwitchEndsAtOnceWhenItCannotRunItsTransition) {
  TestApp app;
  app.Load(kLayouts);
  const Ref<AnimatedUiLayoutSystem> system = app.Find<AnimatedUiLayoutSystem>("Panel");
  system->animateTransition = true;
  system->SetCurrentLayerName("Narrow");
  app.StepSeconds(0.25);
  system->SetEnabled(false);  // Midway: the panel is half wide and the tip still shows.
  app.StepSeconds(1);
  system->SetEnabled(true);
  // No time is stepped after the system is enabled again, so the end state, position and flag
  // alike, must already be there.
  EXPECT_EQ(PlaceOf(app, "Panel"), Vec2(-200, 0));
  EXPECT_FALSE(app.Find("Tip")->IsActiveSelf());

  // With the whole screen inactive the system cannot run, so although animateTransition is still
  // on, the switch to Wide has to be complete when the call returns.
  app.Find("Screen")->SetActive(false);
  system->SetCurrentLayerName("Wide");
  EXPECT_EQ(app.Find<Rectangle>("Panel")->SizeDelta(), Vec2(400, 100));
  EXPECT_TRUE(app.Find("Tip")->IsActiveSelf());
}

// The seven entries are wrong in three ways: One and A appear twice, Two and C are missing, and
// "Gone" is no listed layout. Two layouts and three targets need exactly six entries, one for each
// pair.
TEST(LayoutSystem, FixingLeavesOneEntryForEachPair) {
  TestApp app;
  app.Load(R"([{"name": "A", "components": {"Rectangle": {}}}, {"name": "B", "components": {"Rectangle": {}}},
    {"name": "C", "components": {"Rectangle": {}}},
    {"name": "System", "components": {"QelnUiLayoutSystem": {"layoutNames": ["One", "Two"],
      "rectTargetsList": ["#A", "#B", "#C"],
      "layoutEntry": [{"layoutName": "One", "rTarget": "#A", "sizeDelta": [1, 1]}, {"layoutName": "One", "rTarget": "#B"},
                      {"layoutName": "One", "rTarget": "#A", "sizeDelta": [2, 2]}, {"layoutName": "One", "rTarget": "#C"},
                      {"layoutName": "Two", "rTarget": "#A"}, {"layoutName": "Two", "rTarget": "#B"},
                      {"layoutName": "Gone", "rTarget": "#B"}]}}}])");
  EXPECT_EQ(app.log.Count("Total EntryCount not matching"), 1);
  const Ref<QelnUiLayoutSystem> system = app.Find<QelnUiLayoutSystem>("System");
  system->FixUiLayoutSystemEntries();
  std::vector<std::string> pairs;
  // Joins the layout name and the target name, so "OneA" stands for the entry of layout One and
  // target A. This makes both the set of pairs and their order visible in one comparison.
  for (const auto& entry : system->layoutEntry) pairs.push_back(entry.layoutName + entry.rTarget->Name());
  EXPECT_THAT(pairs, testing::ElementsAre("OneA", "OneB", "OneC", "TwoA", "TwoB", "TwoC"));
  // Of the two entries for One and A the first is kept, with size 1 by 1, and the later one with 2
  // by 2 is dropped.
  EXPECT_EQ(system->GetEntry("One", app.Find("A"))->sizeDelta, Vec2(1, 1));
  EXPECT_EQ(system->GetEntries(app.Find("B")).size(), 2);

  // The map was made when the system was enabled: the entry added for C is not applied, the dropped copy for A is not.
  system->SetCurrentLayerName("Two");
  // B's entry for Two does not set isActive, and applying it switches B off. C has such an entry
  // only since the fixing, so it stays on, which shows that the older map is in use.
  EXPECT_FALSE(app.Find("B")->IsActiveSelf());
  EXPECT_TRUE(app.Find("C")->IsActiveSelf());
  system->SetCurrentLayerName("One");
  EXPECT_EQ(app.Find<Rectangle>("A")->SizeDelta(), Vec2(1, 1));
  EXPECT_EQ(app.log.Count("Total EntryCount not matching"), 1) << "Told once, when the map was made";
}

// Saving copies the target's present state into the entry. The scene picks the two values that are
// easy to get wrong: a flag that differs from the parent's, and a negative angle.
TEST(LayoutSystem, SavingTakesTheTargetsOwnFlagAndItsTurnBetweenNoughtAndAFullTurn) {
  TestApp app;
  app.Load(R"([{"name": "Hidden", "active": false, "children": [
    {"name": "Card", "rotation": [0, 0, -90], "components": {"Rectangle": {"pin": "LowerLeft", "size": [40, 20]}}}]},
    {"name": "System", "components": {"QelnUiLayoutSystem": {"layoutNames": ["One"], "rectTargetsList": ["#Card"],
      "layoutEntry": [{"layoutName": "One", "rTarget": "#Card"}]}}}])");
  // A reference into the component's own list, so that saving changes the stored entry. It holds
  // as long as the list is not altered.
  QelnLayoutEntry& entry = app.Find<QelnUiLayoutSystem>("System")->layoutEntry.at(0);
  entry.SaveTargetLayout();
  EXPECT_TRUE(entry.isActive) << "The card is on, though its parent is not";
  // The card is turned by -90 degrees, which is saved as the same turn counted from 0 to 360: 360
  // - 90 = 270.
  EXPECT_NEAR(entry.localRotation.z, 270, 1e-3);
  EXPECT_EQ(entry.sizeDelta, Vec2(40, 20));
}

// The menu fades itself through its own CanvasGroup, and the toggle starts on, which means
// unfolded. Of the four buttons in the bar, "Spare" is inactive, so that a test can see it being
// left out. The three others are 100 wide and 10 apart, far enough from the burger to measure a
// move.
constexpr char kBurger[] = R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
  {"name": "Menu", "components": {"Rectangle": {}, "CanvasGroup": {},
     "AnimatedBurger": {"burgerToggle": "#Burger", "offRectTransform": "#Burger", "parentUi": "#Bar",
                        "duration": 0.5, "parentCanvasGroup": "#Menu"}},
   "children": [
    {"name": "Bar", "components": {"Rectangle": {"edge": "Top", "size": [0, 60]}, "RowGroup": {"spacing": 10}},
     "children": [
       {"name": "Home", "components": {"Rectangle": {}, "Image": {}, "LayoutElement": {"preferredWidth": 100}}},
       {"name": "Maps", "components": {"Rectangle": {}, "Image": {}, "LayoutElement": {"preferredWidth": 100}}},
       {"name": "Spare", "active": false, "components": {"Rectangle": {}, "Image": {}}},
       {"name": "Help", "components": {"Rectangle": {}, "Image": {}, "LayoutElement": {"preferredWidth": 100}}}]},
    {"name": "Burger", "components": {"Rectangle": {"pin": "UpperLeft", "size": [60, 60]}, "Image": {},
                                      "Toggle": {"isOn": true}}}]}]}])";

// Loads the burger scene afresh for each test and holds what the tests act on. Loading happens in
// the constructor's body, after the members exist, and the component is looked up only then. No
// frame has been stepped when a test begins, so its first lines can still see the menu while it
// prepares.
class Burger : public testing::Test {
 protected:
  Burger() {
    app.Load(kBurger);
    burger = app.Find<AnimatedBurger>("Menu");
  }
  // Averages two opposite corners in world space. The buttons, their placeholders and the burger
  // have different parents, so their anchored positions could not be compared with each other.
  Vec2 Centre(std::string_view name) {
    const auto corners = app.Find<Rectangle>(name)->WorldCorners();
    return Vec2(corners[0] + corners[2]) * 0.5f;
  }
  float Alpha() { return app.Find<CanvasGroup>("Menu")->Alpha(); }

  // Stands before the user because members are built in the order of declaration and the user is
  // made from the app.
  TestApp app;
  TestUser user{app};
  Ref<AnimatedBurger> burger;
};

// Follows one whole cycle: hidden while preparing, unfolded, folding, folded, and unfolded again
// at once.
TEST_F(Burger, KeepsPlaceholdersInTheBarAndFoldsTheButtonsIntoTheBurger) {
  // Nothing has been stepped yet, and the menu is already invisible, so the rearranging of its
  // buttons is not seen.
  EXPECT_EQ(Alpha(), 0);
  app.StepSeconds(0.3);
  EXPECT_EQ(Alpha(), 1);
  const Ref<SceneObject> bar = app.Find("Bar");
  std::vector<std::string> names;
  names.reserve(bar->ChildCount());
  for (int i = 0; i < bar->ChildCount(); ++i) names.push_back(bar->Child(i).name);
  // The active buttons have left the bar, and a placeholder stands in the place of each in the
  // same order. The inactive one is neither moved nor replaced, which is why the holder below has
  // three children and not four.
  EXPECT_THAT(names, testing::ElementsAre("Fake_Home", "Fake_Maps", "Spare", "Fake_Help"));
  EXPECT_EQ(app.Find("ItemsBurger")->ChildCount(), 3);
  EXPECT_NEAR(Centre("Maps").x, Centre("Fake_Maps").x, 0.5);

  user.Click("Burger");
  app.StepSeconds(0.25);
  // The click turned the toggle off. Halfway through the fold the button must be clearly off both
  // ends, more than 5 to the right of the burger and more than 5 to the left of its placeholder.
  EXPECT_GT(Centre("Maps").x, Centre("Burger").x + 5);
  EXPECT_LT(Centre("Maps").x, Centre("Fake_Maps").x - 5);
  // 0.65 seconds in all, more than the fold's half second, so the buttons must now lie on the
  // burger.
  app.StepSeconds(0.4);
  EXPECT_NEAR(Centre("Maps").x, Centre("Burger").x, 0.5);
  EXPECT_NEAR(Centre("Help").y, Centre("Burger").y, 0.5);

  // With no duration the buttons jump, so the test checks them without stepping any time itself.
  burger->duration = 0;
  user.Click("Burger");
  EXPECT_NEAR(Centre("Help").x, Centre("Fake_Help").x, 0.5);
}

// The unfolding takes no time here, so nothing would replace the running fold by itself; it has to
// be stopped explicitly or it would carry the buttons on.
TEST_F(Burger, AChangeAtOnceStopsAFoldThatIsRunning) {
  app.StepSeconds(0.3);
  user.Click("Burger");  // Folds over half a second.
  app.StepSeconds(0.1);
  burger->duration = 0;
  user.Click("Burger");  // Unfolds at once.
  // The fold had about 0.4 seconds left. Waiting longer than that gives a fold that was not
  // stopped the time to bring the buttons to the burger.
  app.StepSeconds(0.6);
  EXPECT_NEAR(Centre("Help").x, Centre("Fake_Help").x, 0.5);
}

// One frame after loading, the preparation has begun but is not finished. Disabling it there must
// not lose it: it stays hidden while disabled and completes after it is enabled again.
TEST_F(Burger, ADisableWhileItPreparesDoesNotLeaveItHidden) {
  app.Step();
  burger->SetEnabled(false);
  app.StepSeconds(0.3);
  EXPECT_EQ(Alpha(), 0);
  burger->SetEnabled(true);
  app.StepSeconds(0.3);
  EXPECT_EQ(Alpha(), 1);
  // Beginning the preparation a second time must not add buttons twice, so there are still the
  // three active ones.
  EXPECT_EQ(app.Find("ItemsBurger")->ChildCount(), 3);
}

// While disabled it neither moves its buttons nor needs to notice the toggle. On enabling it reads
// the toggle and puts the buttons at that end without a tween, so no step stands before the
// checks.
TEST_F(Burger, EnabledAgainItShowsItsTogglesStateAtOnce) {
  app.StepSeconds(0.3);
  user.Click("Burger");  // Folds over half a second.
  app.StepSeconds(0.2);
  burger->SetEnabled(false);
  app.StepSeconds(1);
  burger->SetEnabled(true);
  EXPECT_NEAR(Centre("Maps").x, Centre("Burger").x, 0.5);

  burger->SetEnabled(false);
  // Changed while the component is disabled, so that only the state read on enabling can bring the
  // buttons back to their placeholders.
  app.Find<Toggle>("Burger")->SetIsOn(true);
  burger->SetEnabled(true);
  EXPECT_NEAR(Centre("Maps").x, Centre("Fake_Maps").x, 0.5);
}

// The drawer copies place and size from one of two model rectangles, Open when the toggle is on
// and Shut when it is off. Loading shows the state at once, and later changes run as a tween.
TEST(RectToggles, ModelsAreTakenAtOnceOnEnableAndTweenedOnChange) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Open", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [300, 100], "at": [0, 200]}}},
    {"name": "Shut", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 100], "at": [0, -200]}}},
    {"name": "Drawer", "components": {"Rectangle": {}, "Image": {}}},
    {"name": "Switch", "components": {"Rectangle": {"pin": "LowerLeft", "size": [50, 50]}, "Image": {},
      "Toggle": {"isOn": true}, "ToggleRectTransform": {"targetList": [{"target": "#Drawer", "On": "#Open", "Off": "#Shut"}]}}}]}])");
  const Ref<Rectangle> drawer = app.Find<Rectangle>("Drawer");
  // The toggle starts on, so the drawer has Open's place and size before a single frame is
  // stepped.
  EXPECT_EQ(drawer->AnchoredPosition(), Vec2(0, 200));
  EXPECT_EQ(drawer->SizeDelta(), Vec2(300, 100));
  user.Click("Switch");
  app.StepSeconds(0.1);
  // A tenth of a second into the way from 200 to -200 the drawer must have left one end clearly
  // and not yet come near the other.
  EXPECT_GT(drawer->AnchoredPosition().y, -150);
  EXPECT_LT(drawer->AnchoredPosition().y, 150);
  app.StepSeconds(0.2);
  EXPECT_EQ(drawer->AnchoredPosition(), Vec2(0, -200));

  // Turned back midway, it goes from where it stands over a whole tween time.
  const Ref<Toggle> toggle = app.Find<Toggle>("Switch");
  toggle->SetIsOn(true);
  app.StepSeconds(0.1);
  // The place at which the next tween begins. It is asserted to lie well between the ends because
  // the following expectations are worked out from it.
  const float turned = drawer->AnchoredPosition().y;
  ASSERT_GT(turned, -150);
  ASSERT_LT(turned, 150);
  toggle->SetIsOn(false);
  app.StepSeconds(0.1);
  // Halfway from where it turned to -200. Turned at 0, for example, it would now stand at (0 -
  // 200) / 2 = -100.
  EXPECT_NEAR(drawer->AnchoredPosition().y, (turned - 200) / 2, 25);
  app.StepSeconds(0.05);
  // 0.15 seconds after the turn it is still under way. A tween that took only as long as the way
  // already covered, 0.1 seconds, would have arrived.
  EXPECT_GT(drawer->AnchoredPosition().y, -199);
  app.StepSeconds(0.1);
  EXPECT_EQ(drawer->AnchoredPosition(), Vec2(0, -200));

  // It goes on while the game's time stands still, as under a menu that pauses it.
  Clock().timeScale = 0;
  toggle->SetIsOn(true);
  app.StepSeconds(0.3);
  EXPECT_EQ(drawer->AnchoredPosition(), Vec2(0, 200));
  Clock().timeScale = 1;
}

// A model inside a layout group has no valid size of its own until the group has run. The target
// must therefore take the size the layout is about to give, not the stale one it reads at the
// moment of the change.
TEST(RectToggles, AModelItsLayoutHasNotPlacedYetIsTakenWhereTheLayoutPutsIt) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Models", "components": {"Rectangle": {"pin": "UpperLeft", "size": [600, 80]}, "RowGroup": {}},
     "children": [
      {"name": "Open", "components": {"Rectangle": {}, "LayoutElement": {"preferredWidth": 100}}},
      {"name": "Shut", "components": {"Rectangle": {}, "LayoutElement": {"preferredWidth": 50}}}]},
    {"name": "Drawer", "components": {"Rectangle": {}}},
    {"name": "Switch", "components": {"Rectangle": {}, "Toggle": {},
      "ToggleRectTransform": {"targetList": [{"target": "#Drawer", "On": "#Open", "Off": "#Shut"}]}}}]}])");
  app.Step();
  const Ref<Rectangle> drawer = app.Find<Rectangle>("Drawer");
  // The toggle starts off, so the drawer has the 50 that the row gives to Shut.
  ASSERT_EQ(drawer->SizeDelta().x, 50);
  // The three numbers are minimum, preferred and flexible size, and -1 leaves one unset. No frame
  // is stepped before the toggle changes, so Open's rectangle has not yet been laid out with its
  // new 250; copying it too early would bring the old 100.
  app.Find<LayoutElement>("Open")->SetSizes(kHorizontal, {-1, 250, -1});
  app.Find<Toggle>("Switch")->SetIsOn(true);
  app.StepSeconds(0.3);
  EXPECT_EQ(drawer->SizeDelta().x, 250);
}

// Both states point to the same model of 300 by 100, so applying either one would show in the
// drawer's size. It has to stay at 10 by 10, and the error has to be reported.
TEST(RectToggles, ASwitchWithoutAToggleSaysSoAndLeavesItsTargets) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Open", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [300, 100]}}},
    {"name": "Drawer", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [10, 10]}}},
    {"name": "Switch", "components": {"Rectangle": {},
      "ToggleRectTransform": {"targetList": [{"target": "#Drawer", "On": "#Open", "Off": "#Open"}]}}}]}])");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("has no toggle"));
  EXPECT_EQ(app.Find<Rectangle>("Drawer")->SizeDelta(), Vec2(10, 10));
}

// One marker serves the whole group and takes the rectangle of the toggle that is on. The group
// allows switching off, so a second click on the same toggle leaves none on, the case in which the
// marker hides.
TEST(RectToggles, TheMarkerFollowsTheToggleThatIsOnAndHidesWithoutOne) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Tabs", "components": {"Rectangle": {}, "RowGroup": {}, "ToggleGroup": {"allowSwitchOff": true},
       "RadioToggleRectTransform": {"target": "#Marker"}},
     "children": [
       {"name": "First", "components": {"Rectangle": {}, "Image": {}, "Toggle": {"group": ".."},
                                         "LayoutElement": {"preferredWidth": 100}}},
       {"name": "Second", "components": {"Rectangle": {}, "Image": {}, "Toggle": {"group": ".."},
                                          "LayoutElement": {"preferredWidth": 100}}}]},
    {"name": "Marker", "components": {"Rectangle": {"pin": "LowerLeft", "size": [5, 5]}}}]}])");
  app.Step();
  // No toggle is on after loading, so the first frame hides the marker.
  EXPECT_FALSE(app.Find("Marker")->IsActiveSelf());
  user.Click("Second");
  app.StepSeconds(0.5);
  ASSERT_TRUE(app.Find("Marker")->IsActiveSelf());
  EXPECT_EQ(app.Find<Rectangle>("Marker")->AnchoredPosition(), app.Find<Rectangle>("Second")->AnchoredPosition());
  EXPECT_EQ(app.Find<Rectangle>("Marker")->SizeDelta(), app.Find<Rectangle>("Second")->SizeDelta());
  user.Click("Second");
  app.Step(2);
  EXPECT_FALSE(app.Find("Marker")->IsActiveSelf());

  // Hidden, it keeps its place, and sets out from there for the next toggle.
  const Ref<Rectangle> marker = app.Find<Rectangle>("Marker");
  const Vec2 second = app.Find<Rectangle>("Second")->AnchoredPosition();
  const Vec2 first = app.Find<Rectangle>("First")->AnchoredPosition();
  // The next check compares against half the distance between the toggles, which says something
  // only if they lie well apart.
  ASSERT_GT(std::abs(second.x - first.x), 50);
  EXPECT_EQ(marker->AnchoredPosition(), second);
  user.Click("First");
  app.Step();
  EXPECT_TRUE(marker->Owner().IsActiveSelf());
  // After one frame the marker is still nearer to the second toggle than to the first, so it moves
  // from its old place and does not appear at the new one.
  EXPECT_LT(std::abs(marker->AnchoredPosition().x - second.x), std::abs(second.x - first.x) / 2);
  app.StepSeconds(0.5);
  EXPECT_EQ(marker->AnchoredPosition(), first);
}

// Provides a list whose overflowing rows go to containers made from a page template of the same
// size, padding and spacing, so a container holds as many rows as the list. The template is
// written and the app restarted before any scene is loaded, because the scene refers to it as
// "@page". A test must call Load before it uses the overflow member, which is empty until then.
class Overflow : public testing::Test {
 protected:
  Overflow() {
    app.Write("page.template.json",
              R"({"name": "Page", "components": {"Rectangle": {"pin": "UpperLeft", "size": [200, 300]},
      "ColumnGroup": {"padding": 10, "spacing": 10, "expandHeight": false}}})");
    app.Restart();
  }
  /// Rows of those heights in a list of 300 that holds three rows of 80. With `ownHeights` each row sizes itself and
  /// the list leaves it that height, as rows as tall as their text do.
  void Load(const std::vector<int>& heights, bool ownHeights = false) {
    // Of the list's 300, paddings of 10 leave 280. Three rows of 80 with two spaces of 10 take 260
    // and fit; a fourth would need 350.
    std::string rows;
    for (std::size_t i = 0; i < heights.size(); ++i) {
      // Doubled braces are literal ones for fmt. The first placeholder is the comma, left out
      // before the first row, and rows are numbered from 1.
      rows += fmt::format(
          R"({}{{"name": "Row{}", "components": {{"Rectangle": {{}}, "LayoutElement": {{"minHeight": {}}}{}}}}})",
          i ? "," : "", i + 1, heights[i], ownHeights ? R"(, "SizeFitter": {"vertical": "Preferred"})" : "");
    }
    // The list sits inside "Pages", which is also where containers are spawned, so a child count
    // of 1 there means that no container exists. The bool is printed as true or false, which is
    // valid JSON: the list controls heights exactly when the rows do not size themselves.
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Pages", "components": {{"Rectangle": {{"pin": "UpperLeft", "size": [800, 300]}}}},
       "children": [
        {{"name": "List", "components": {{"Rectangle": {{"pin": "UpperLeft", "size": [200, 300]}},
           "ColumnGroup": {{"padding": 10, "spacing": 10, "expandHeight": false, "controlHeight": {}}},
           "VeltoraLayoutOverflow": {{"targetContentParent": ".", "templateModel": "@page", "templateSpawnParent": "#Pages",
                                      "templateContentParent": "@page"}}}},
         "children": [{}]}}]}}]}}])",
                         !ownHeights, rows));
    overflow = app.Find<VeltoraLayoutOverflow>("List");
  }
  // Puts a space after each name, the last included, which is why the expected texts end in a
  // space. A parent without children gives an empty text.
  std::string Rows(const Ref<SceneObject>& parent) {
    std::string names;
    for (int i = 0; i < parent->ChildCount(); ++i) names += parent->Child(i).name + " ";
    return names;
  }

  TestApp app;
  Ref<VeltoraLayoutOverflow> overflow;
};

// Rows 4 and 5 do not fit and go together into one container. Disabling must undo all of it: the
// rows return in their first order and the container goes, leaving the list alone under Pages.
TEST_F(Overflow, MovesRowsThatDoNotFitAndBringsThemBackWhenDisabled) {
  Load({80, 80, 80, 80, 80});
  app.Step(6);
  EXPECT_EQ(Rows(app.Find("List")), "Row1 Row2 Row3 ");
  // Asserted and not merely expected, because the next line takes the first element.
  ASSERT_EQ(overflow->OverflowItems().size(), 1);
  EXPECT_EQ(Rows(&overflow->OverflowItems()[0]->Owner()), "Row4 Row5 ");
  overflow->SetEnabled(false);
  app.Step(2);
  EXPECT_EQ(Rows(app.Find("List")), "Row1 Row2 Row3 Row4 Row5 ");
  EXPECT_EQ(app.Find("Pages")->ChildCount(), 1);
}

TEST_F(Overflow, RowsThatSizeThemselvesAreCheckedWhereTheirListPutsThemOnceSized) {
  // Loaded between frames, the list is checked before any frame lays it out: its rows must be in their places by then.
  Load({80, 80, 80, 80, 80}, true);
  app.Step(6);
  EXPECT_EQ(Rows(app.Find("List")), "Row1 Row2 Row3 ");
  ASSERT_EQ(overflow->OverflowItems().size(), 1);
  EXPECT_EQ(Rows(&overflow->OverflowItems()[0]->Owner()), "Row4 Row5 ");
}

// Measured against a height of 0, no row would fit and all would be moved out. The check has to
// wait until the list has a real height, and then split the rows as usual.
TEST_F(Overflow, AListThatHasNoHeightYetKeepsItsRowsUntilItIsGivenOne) {
  Load({80, 80, 80, 80, 80});
  const Ref<Rectangle> list = app.Find<Rectangle>("List");
  list->SetSizeDelta({200, 0});
  app.Step(4);
  EXPECT_EQ(Rows(app.Find("List")), "Row1 Row2 Row3 Row4 Row5 ");
  EXPECT_TRUE(overflow->OverflowItems().empty());
  list->SetSizeDelta({200, 300});
  app.Step(6);
  EXPECT_EQ(Rows(app.Find("List")), "Row1 Row2 Row3 ");
  ASSERT_EQ(overflow->OverflowItems().size(), 1);
  EXPECT_EQ(Rows(&overflow->OverflowItems()[0]->Owner()), "Row4 Row5 ");
}

// The logged rectangles are in world space on a screen 720 high, so the list spans 420 to 720.
// Row1 starts at 720 - 10 - 80 = 630 and Row2 at 630 - 10 - 80 = 540; both are 200 - 20 = 180
// wide.
TEST_F(Overflow, MakesNoContainerWhenEverythingFits) {
  Load({80, 80});
  app.Step(4);
  EXPECT_THAT(app.log.Text(), testing::EndsWith(R"(Starting process
child => Row1 -- (x:10, y:630, width:180, height:80)
parent Rect => (x:0, y:420, width:200, height:300)
child => Row2 -- (x:10, y:540, width:180, height:80)
parent Rect => (x:0, y:420, width:200, height:300))"));
  // With nothing to move, one check is enough; it must not start over in the later frames.
  EXPECT_EQ(app.log.Count("Starting process"), 1);
  EXPECT_EQ(Rows(app.Find("List")), "Row1 Row2 ");
  EXPECT_TRUE(overflow->OverflowItems().empty());
  EXPECT_EQ(app.Find("Pages")->ChildCount(), 1);
}

// Containers are checked like the list itself, so each passes on what it cannot hold: three rows,
// three rows, then two because Row9 follows. Row9 needs 400 where 280 are free, so it would fit in
// no container. It stays in the third one, or the chain would go on without end.
TEST_F(Overflow, ChainsContainersAndKeepsARowThatFitsNowhere) {
  Load({80, 80, 80, 80, 80, 80, 80, 80, 400});
  app.Step(20);
  ASSERT_EQ(overflow->OverflowItems().size(), 3);
  EXPECT_EQ(Rows(&overflow->OverflowItems()[0]->Owner()), "Row4 Row5 Row6 ");
  EXPECT_EQ(Rows(&overflow->OverflowItems()[1]->Owner()), "Row7 Row8 ");
  EXPECT_EQ(Rows(&overflow->OverflowItems()[2]->Owner()), "Row9 ");
}

TEST_F(Overflow, AContainerThatWouldReceiveItsOwnRowsStopsAndSaysSo) {
  Load({80, 80, 80, 80, 80});
  // Makes the list the receiver of its own overflow, which would move rows round in a circle. It
  // is set before the first step, so that it is in place when the overflow is first handled. The
  // rows stay and the error names the list.
  overflow->templateModel->Get<VeltoraLayoutOverflowItem>()->contentParent = app.Find<Rectangle>("List");
  app.Step(6);
  EXPECT_EQ(Rows(app.Find("List")), "Row1 Row2 Row3 Row4 Row5 ");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("List"));
}

// Both lists spawn from one template, so each has to keep its own record of containers. Nine rows
// fill the list and two containers with three each, which gives each Pages object three children.
TEST_F(Overflow, TwoListsOfOneTemplateEachChainTheirOwnContainers) {
  std::string rows;
  for (int i = 1; i <= 9; ++i) {
    rows += fmt::format(
        R"({}{{"name": "Row{}", "components": {{"Rectangle": {{}}, "LayoutElement": {{"minHeight": 80}}}}}})",
        i > 1 ? "," : "", i);
  }
  // Positional arguments let the name appear several times while it is passed once. The row names
  // are the same in both lists, so the checks reach rows through their list and not by a search
  // over the scene.
  const auto list = [&](const char* name) {
    return fmt::format(
        R"({{"name": "Pages{0}", "components": {{"Rectangle": {{"pin": "UpperLeft", "size": [800, 300]}}}},
       "children": [{{"name": "List{0}", "components": {{"Rectangle": {{"pin": "UpperLeft", "size": [200, 300]}},
           "ColumnGroup": {{"padding": 10, "spacing": 10, "expandHeight": false}},
           "VeltoraLayoutOverflow": {{"targetContentParent": ".", "templateModel": "@page",
                                      "templateSpawnParent": "#Pages{0}", "templateContentParent": "@page"}}}},
         "children": [{1}]}}]}})",
        name, rows);
  };
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [{}, {}]}}])", list("A"),
                       list("B")));
  app.Step(20);
  for (const char* name : {"A", "B"}) {
    const Ref<VeltoraLayoutOverflow> own = app.Find<VeltoraLayoutOverflow>(fmt::format("List{}", name));
    EXPECT_EQ(own->OverflowItems().size(), 2u) << name;
    EXPECT_EQ(app.Find(fmt::format("Pages{}", name))->ChildCount(), 3) << name;
  }
  // Only the first list is disabled: it must collect all nine rows from both links of its chain,
  // while the containers of the other list remain.
  app.Find<VeltoraLayoutOverflow>("ListA")->SetEnabled(false);
  app.Step(2);
  EXPECT_EQ(app.Find("PagesA")->ChildCount(), 1);
  EXPECT_EQ(Rows(app.Find("ListA")), "Row1 Row2 Row3 Row4 Row5 Row6 Row7 Row8 Row9 ");
  EXPECT_EQ(app.Find("PagesB")->ChildCount(), 3);
}

// A and B meet at x = 100 without sharing any area, and a rectangle has the same edges as itself.
// Touching edges count neither as overlap nor as containment; C lies within A from 25 to 75 both
// ways and passes both tests.
TEST(RectTransformExtensions, ContainmentAndOverlapAreStrict) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "A", "components": {"Rectangle": {"pin": "LowerLeft", "size": [100, 100]}}},
    {"name": "B", "components": {"Rectangle": {"pin": "LowerLeft", "size": [100, 100], "at": [100, 0]}}},
    {"name": "C", "components": {"Rectangle": {"pin": "LowerLeft", "size": [50, 50], "at": [25, 25]}}}]}])");
  const Rectangle &a = *app.Find<Rectangle>("A"), &b = *app.Find<Rectangle>("B"), &c = *app.Find<Rectangle>("C");
  EXPECT_FALSE(RectTransformExtensions::IsContainingRect(a, a));
  EXPECT_TRUE(RectTransformExtensions::IsContainingRect(a, c));
  EXPECT_FALSE(RectTransformExtensions::Overlaps(a, b));
  EXPECT_TRUE(RectTransformExtensions::Overlaps(a, c));
  EXPECT_EQ(RectTransformExtensions::ToText(RectTransformExtensions::WorldRect(c)),
            "(x:25, y:25, width:50, height:50)");
}

TEST(RectTransformExtensions, AMirroredRectangleOverlapsOnlyWhenTurnedTheRightWayRound) {
  TestApp app;
  // Mirrored, the lower-left corner lies on the right: the world rectangle starts at 150 and is -100 wide.
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "A", "components": {"Rectangle": {"pin": "LowerLeft", "size": [100, 100]}}},
    {"name": "M", "scale": [-1, 1, 1], "components": {"Rectangle": {"pin": "LowerLeft", "size": [100, 100], "at": [150, 0]}}}]}])");
  const Rectangle &a = *app.Find<Rectangle>("A"), &m = *app.Find<Rectangle>("M");
  ASSERT_EQ(RectTransformExtensions::WorldRect(m).width, -100);
  // M really covers 50 to 150 and shares 50 to 100 with A. Taken as it stands, though, its start
  // of 150 lies beyond A's end at 100, so no overlap is found. Only the third argument set to true
  // turns the negative width round first, and leaving it out acts like false.
  EXPECT_FALSE(RectTransformExtensions::Overlaps(a, m));
  EXPECT_FALSE(RectTransformExtensions::Overlaps(a, m, false));
  EXPECT_TRUE(RectTransformExtensions::Overlaps(a, m, true));
}

// With padding and spacing of 10 and rows of 50, the insets from the top are 10, 70 and 130. The
// column is far taller than its rows, but the heights are not expanded, so the surplus stays empty
// below. "Elsewhere" has the same size and top edge, so a row moved there keeps comparable
// numbers.
constexpr char kColumn[] = R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
  {"name": "Column", "components": {"Rectangle": {"pin": "UpperLeft", "size": [200, 600]},
     "AnimatedVerticalLayoutGroup": {"padding": 10, "m_Spacing": 10, "m_ChildForceExpandHeight": false}},
   "children": [
     {"name": "First", "components": {"Rectangle": {}, "LayoutElement": {"minHeight": 50}}},
     {"name": "Middle", "components": {"Rectangle": {}, "LayoutElement": {"minHeight": 50}}},
     {"name": "Last", "components": {"Rectangle": {}, "LayoutElement": {"minHeight": 50}}}]},
  {"name": "Elsewhere", "components": {"Rectangle": {"pin": "UpperLeft", "size": [200, 600], "at": [300, 0]}}}]}])";

/// The inset from the column's top and the height.
std::pair<float, float> RowPlace(TestApp& app, std::string_view row) {
  // OffsetMax is measured from the top anchor and is negative below it, so an inset of 130 is read
  // as -130 and turned round. This holds for rows anchored to their parent's top edge.
  const Ref<Rectangle> rectangle = app.Find<Rectangle>(row);
  return {-rectangle->OffsetMax().y, rectangle->Size().y};
}

/// The column settled, then a quarter of the way through the middle row's growth from 50 to 150.
Ref<AnimatedVerticalLayoutGroup> GrowingColumn(TestApp& app) {
  // 1.1 seconds outlast the one-second moves that loading may have started. The single step lets
  // the layout notice the new height and start its moves, and only then does the quarter second
  // count.
  app.Load(kColumn);
  app.StepSeconds(1.1);
  app.Find<LayoutElement>("Middle")->SetSizes(kVertical, {150, -1, -1});
  app.Step();
  app.StepSeconds(0.25);
  return app.Find<AnimatedVerticalLayoutGroup>("Column");
}

TEST(AnimatedColumn, RowsSlideAlongTheEasedCurveToTheirNewPlaces) {
  TestApp app;
  app.Load(kColumn);
  app.Step();
  const Ref<AnimatedVerticalLayoutGroup> column = app.Find<AnimatedVerticalLayoutGroup>("Column");
  app.StepSeconds(1.1);
  // 10 of padding, two rows of 50 and two spaces of 10 give 130.
  EXPECT_EQ(RowPlace(app, "Last"), std::pair(130.0f, 50.0f));
  EXPECT_EQ(RowPlace(app, "First").second, 50);

  app.Find<LayoutElement>("Middle")->SetSizes(kVertical, {150, -1, -1});
  app.Step();
  app.StepSeconds(0.25);  // A quarter of the way: 3u² - 2u³ is 0.15625.
  EXPECT_NEAR(RowPlace(app, "Middle").second, 50 + 100 * 0.15625, 2.5);
  // Last is pushed down by as much as Middle grows, so both follow the same curve: about 65.6 for
  // the height and 145.6 for the inset.
  EXPECT_NEAR(RowPlace(app, "Last").first, 130 + 100 * 0.15625, 2.5);
  // Middle changes its height and Last its place. First keeps both and has no move.
  EXPECT_EQ(column->MovesInProgress(), 2);
  app.StepSeconds(0.8);
  EXPECT_EQ(RowPlace(app, "Last"), std::pair(230.0f, 50.0f));
  EXPECT_EQ(column->MovesInProgress(), 0);

  // With the animation off, a single frame brings the rows to their places.
  column->SetDisableAnimation(true);
  app.Find<LayoutElement>("Middle")->SetSizes(kVertical, {50, -1, -1});
  app.Step();
  EXPECT_EQ(RowPlace(app, "Last"), std::pair(130.0f, 50.0f));

  // A time that is no number ends each move in its next frame.
  column->SetDisableAnimation(false);
  column->SetAnimationTime(std::numeric_limits<float>::quiet_NaN());
  app.Find<LayoutElement>("Middle")->SetSizes(kVertical, {150, -1, -1});
  app.Step(3);
  EXPECT_EQ(RowPlace(app, "Last"), std::pair(230.0f, 50.0f));
  EXPECT_EQ(column->MovesInProgress(), 0);
}

// Spacing is changed and put back before a frame runs, so a new pass gives the targets that the
// moves already have. Such a pass must not restart them, or frequent layout passes would keep rows
// from ever arriving.
TEST(AnimatedColumn, APassWithTheSameResultLeavesTheMovesAsTheyRun) {
  TestApp app;
  const Ref<AnimatedVerticalLayoutGroup> column = GrowingColumn(app);
  column->SetSpacing(11);
  column->SetSpacing(10);
  app.StepSeconds(0.25);  // Halfway, where 3u² - 2u³ is a half, as if nothing had happened.
  // Restarted from about 145.6, the row would be near 159 by now, outside the tolerance around
  // 180.
  EXPECT_NEAR(RowPlace(app, "Last").first, 180, 4);
  EXPECT_EQ(column->MovesInProgress(), 2);
}

// Rows are left partway by the disable, and the column must not take those places for the final
// ones. Once enabled it brings them to the targets of the grown column, 70 for Middle and 230 for
// Last.
TEST(AnimatedColumn, AMoveCutShortByADisableReachesItsPlaceOnceTheColumnIsBack) {
  TestApp app;
  const Ref<AnimatedVerticalLayoutGroup> column = GrowingColumn(app);
  column->SetEnabled(false);
  app.Step(3);
  column->SetEnabled(true);
  app.StepSeconds(1.1);
  EXPECT_EQ(RowPlace(app, "Last"), std::pair(230.0f, 50.0f));
  EXPECT_EQ(RowPlace(app, "Middle"), std::pair(70.0f, 150.0f));
  EXPECT_EQ(column->MovesInProgress(), 0);
}

TEST(AnimatedColumn, AChangeOfHalfAPixelOrLessIsMadeAtOnce) {
  TestApp app;
  app.Load(kColumn);
  app.StepSeconds(1.1);
  const Ref<AnimatedVerticalLayoutGroup> column = app.Find<AnimatedVerticalLayoutGroup>("Column");
  app.Find<LayoutElement>("Middle")->SetSizes(kVertical, {50.5f, -1, -1});
  app.Step();
  // Middle grows by 0.5 and Last shifts by 0.5, both just within the limit, so one frame is enough
  // and no move is started.
  EXPECT_EQ(RowPlace(app, "Middle"), std::pair(70.0f, 50.5f));
  EXPECT_EQ(RowPlace(app, "Last"), std::pair(130.5f, 50.0f));
  EXPECT_EQ(column->MovesInProgress(), 0);
  // From 50.5 to 51.5 both rows change by a whole unit, above the limit, so each gets a move.
  app.Find<LayoutElement>("Middle")->SetSizes(kVertical, {51.5f, -1, -1});
  app.Step();
  EXPECT_EQ(column->MovesInProgress(), 2) << "a whole pixel moves over the animation time";
}

// Twice the padding of 6 gives 12 on both axes. Counting spaces as rows minus one would give minus
// one space here and a size of 12 - 10 = 2.
TEST(AnimatedColumn, AnEmptyColumnAsksForItsPaddingAlone) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Column", "components": {"Rectangle": {"pin": "UpperLeft", "size": [200, 600]},
       "AnimatedVerticalLayoutGroup": {"padding": 6, "m_Spacing": 10}}}]}])");
  app.Step(2);
  const Ref<AnimatedVerticalLayoutGroup> column = app.Find<AnimatedVerticalLayoutGroup>("Column");
  EXPECT_EQ(column->AskedSizes(kHorizontal).minimum, 12);
  EXPECT_EQ(column->AskedSizes(kVertical).minimum, 12) << "no spacing without rows";
  EXPECT_EQ(column->AskedSizes(kVertical).preferred, 12);
  EXPECT_EQ(column->MovesInProgress(), 0);
}

TEST(AnimatedColumn, AColumnAsksForItsRowsAndTheSpacesBetweenAndStretchesThemAcross) {
  TestApp app;
  app.Load(kColumn);
  app.StepSeconds(1.1);
  const Ref<AnimatedVerticalLayoutGroup> column = app.Find<AnimatedVerticalLayoutGroup>("Column");
  // Three rows of 50 with two spaces of 10 between them, inside paddings of 10; across, the widest row and a share.
  EXPECT_EQ(column->AskedSizes(kVertical), (LayoutSizes{190, 190, 0}));
  // The rows ask for no width, so the two paddings make up all of the 20. The 1 is the flexible
  // share, through which the rows are stretched to 200 - 20 = 180.
  EXPECT_EQ(column->AskedSizes(kHorizontal), (LayoutSizes{20, 20, 1}));
  EXPECT_EQ(app.Find<Rectangle>("First")->Size().x, 180);
  EXPECT_EQ(app.Find<Rectangle>("First")->OffsetMin().x, 10);
}

// The moves refer to rows that can vanish under them. The destroyed row's move must go with it,
// and Last, which was on its way down, turns back to 10 + 50 + 10 = 70.
TEST(AnimatedColumn, ARowDestroyedDuringItsMoveLeavesNoMoveBehindAndTheOthersCloseUp) {
  TestApp app;
  const Ref<AnimatedVerticalLayoutGroup> column = GrowingColumn(app);
  ASSERT_EQ(column->MovesInProgress(), 2);
  app.Find("Middle")->Destroy();
  app.StepSeconds(1.1);
  EXPECT_EQ(RowPlace(app, "Last"), std::pair(70.0f, 50.0f));
  EXPECT_EQ(column->MovesInProgress(), 0);
}

// The settings hold both a cell size and a spacing but ask only for the cell size to be
// overridden, so the grid's own spacing of 3 has to survive. The scroll view has the grid as its
// content and is restarted along with it.
constexpr char kGrid[] = R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
  {"name": "List", "components": {"Rectangle": {}, "ScrollView": {"content": "./Grid"}}, "children": [
    {"name": "Grid", "components": {"Rectangle": {}, "GridGroup": {"spacing": [3, 3], "constraintCount": 4},
       "CustomGridLayoutSetting": {"overrideCellSize": true, "cellSize": [50, 60], "spacing": [9, 9]}}}]}]}])";

TEST(AnimatedColumn, AMoveTurnsToANewTargetFromWhereItIsAndEndsWhenItsRowLeaves) {
  TestApp app;
  app.Load(kColumn);
  app.StepSeconds(1.1);
  const Ref<LayoutElement> middle = app.Find<LayoutElement>("Middle");
  middle->SetSizes(kVertical, {150, -1, -1});
  app.Step();
  app.StepSeconds(0.5);  // Halfway from 130 to 230.
  // Kept because the real place depends on where the frames fell; the expectation after the turn
  // is computed from it.
  const float turned = RowPlace(app, "Last").first;
  EXPECT_NEAR(turned, 180, 3);
  middle->SetSizes(kVertical, {250, -1, -1});
  app.Step();
  app.StepSeconds(0.5);  // Halfway again, from where it turned to 330, over a fresh second.
  // Middle at 250 puts Last at 10 + 50 + 10 + 250 + 10 = 330. Halfway there from about 180 is 255.
  EXPECT_NEAR(RowPlace(app, "Last").first, (turned + 330) / 2, 6);

  // Last leaves in the middle of its move. The move must end by putting the row at its target, and
  // it must not go on writing into a row that now belongs to another parent.
  app.Find("Last")->SetParent(app.Find("Elsewhere"), Keep::LocalPose);
  app.Step(2);
  EXPECT_EQ(RowPlace(app, "Last"), std::pair(330.0f, 50.0f));  // Its target, from the new parent's top.
  app.StepSeconds(1.1);
  EXPECT_EQ(app.Find<AnimatedVerticalLayoutGroup>("Column")->MovesInProgress(), 0);
}

TEST(GridSettings, OverrideOnlyWhatIsAskedAndRestartTheGridAndItsScrollView) {
  TestApp app;
  app.Load(kGrid);
  const Ref<GridGroup> grid = app.Find<GridGroup>("Grid");
  EXPECT_EQ(grid->cellSize, Vec2(50, 60));
  EXPECT_EQ(grid->spacing, Vec2(3, 3));
  // The restart is spread over two frames: loading applies the values and switches both components
  // off, and the next frame switches them on again.
  EXPECT_FALSE(grid->IsEnabled());
  EXPECT_FALSE(app.Find<ScrollView>("List")->IsEnabled());
  app.Step();
  EXPECT_TRUE(grid->IsEnabled());
  EXPECT_TRUE(app.Find<ScrollView>("List")->IsEnabled());
}

TEST(GridSettings, ARestartCutShortStillSwitchesTheGridAndItsScrollViewBackOn) {
  TestApp app;
  app.Load(kGrid);
  // Disabled in the very gap in which the grid and the scroll view are off. The settings would no
  // longer get the frame that switches them on, so they must do it regardless.
  app.Find<CustomGridLayoutSetting>("Grid")->SetEnabled(false);
  app.Step();
  EXPECT_TRUE(app.Find<GridGroup>("Grid")->IsEnabled());
  EXPECT_TRUE(app.Find<ScrollView>("List")->IsEnabled());
}

// "Fixed" and "Relative" have no grid to work on, while "Lone" is given one but has no rectangle
// to measure. Each reports its own lack once, in the order of the scene, and Lone must not touch
// the grid it was given.
TEST(GridSettings, WithoutAGridOrARectangleTheySaySoAndChangeNothing) {
  TestApp app;
  app.Load(R"([{"name": "Grid", "components": {"Rectangle": {}, "GridGroup": {"cellSize": [10, 10]}}},
    {"name": "Fixed", "components": {"CustomGridLayoutSetting": {"overrideCellSize": true}}},
    {"name": "Relative", "components": {"RelativeGridLayoutCellSetting": {}}},
    {"name": "Lone", "components": {"RelativeGridLayoutCellSetting": {"gridTarget": "#Grid:GridGroup"}}}])");
  app.Step();
  EXPECT_EQ(app.log.TakeErrors(),
            "No target CustomGridLayoutSetting\nNo target Grid RelativeGridLayoutCellSetting\n"
            "No target Rect RelativeGridLayoutCellSetting\n");
  EXPECT_EQ(app.Find<GridGroup>("Grid")->cellSize, Vec2(10, 10));
}

TEST(GridItemSize, CellsTakeTheTargetsSizeAndAMissingTargetIsToldOnce) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Viewport", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [320, 180]}}},
    {"name": "Grid", "components": {"Rectangle": {}, "GridGroup": {"cellSize": [10, 10]},
       "GridItemSize": {"rectTarget": "#Viewport"}}}]}])");
  app.Step();
  const Ref<GridGroup> grid = app.Find<GridGroup>("Grid");
  EXPECT_EQ(grid->cellSize, Vec2(320, 180));

  // A log of its own for the second half, so that only errors from here on are compared.
  CapturedLog log;
  app.Find<GridItemSize>("Grid")->rectTarget = {};
  // Five frames without a target must bring one message, not five, and the cells keep the last
  // size they were given.
  app.Step(5);
  EXPECT_EQ(log.TakeErrors(), "Screen/Grid (GridItemSize) has no rectangle to size its cells after\n");
  EXPECT_EQ(grid->cellSize, Vec2(320, 180));
}

TEST(GridSettings, ATallPortraitCellTakesTheLandscapeSettings) {
  TestApp app;
  // Set before the scene is loaded, so that the settings see this screen from the start.
  Slot<Screen>().SetSize({400, 1000});
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Grid", "components": {"Rectangle": {}, "GridGroup": {},
       "RelativeGridLayoutCellSetting": {"portraitScreenSettings": {"constraintCount": 1},
                                         "landscapeScreenSettings": {"relativeCellSize": [0.25, 0.25],
                                                                     "constantCellSize": [-10, 0], "constraintCount": 3}}}}]}])");
  app.Step();
  const Ref<GridGroup> grid = app.Find<GridGroup>("Grid");
  // A quarter of the 400 by 1000 screen is 100 by 250, and the constant part of -10 and 0 makes it
  // 90 by 250.
  EXPECT_EQ(grid->cellSize, Vec2(90, 250));
  EXPECT_EQ(grid->constraintCount, 3);
}

// The landscape settings apply when the screen is not taller than wide, and also on a tall screen
// when the portrait cell would be more than twice as tall as wide. The cases sit right at both
// borders; the constraint count, 1 or 3, tells which settings were taken.
TEST(GridSettings, TheScreensShapeAndAPortraitCellsShapeChooseTheSettings) {
  const struct {
    Int2 screen;
    Vec2 portraitCell;
    int constraintCount;
  } cases[] = {
      {{400, 1000}, {0.5f, 0.2f}, 1},  // 200 by 200
      {{400, 1000}, {0.5f, 0.4f}, 1},  // 200 by 400: twice as tall, not more
      {{400, 1000}, {0.5f, 0.41f}, 3}, {{1000, 400}, {0.5f, 0.2f}, 3}, {{500, 500}, {0.5f, 0.2f}, 3},
  };
  for (const auto& c : cases) {
    // A new app for each case, so that no grid or screen size carries over from the one before.
    TestApp app;
    Slot<Screen>().SetSize(c.screen);
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Grid", "components": {{"Rectangle": {{}}, "GridGroup": {{}},
         "RelativeGridLayoutCellSetting": {{"portraitScreenSettings": {{"constraintCount": 1, "relativeCellSize": [{}, {}]}},
                                           "landscapeScreenSettings": {{"constraintCount": 3}}}}}}}}]}}])",
                         c.portraitCell.x, c.portraitCell.y));
    app.Step();
    EXPECT_EQ(app.Find<GridGroup>("Grid")->constraintCount, c.constraintCount)
        << c.screen.x << "x" << c.screen.y << " " << c.portraitCell.y;
  }
}

// Two components react to the screen's shape: the menu builds its own group, and the bar takes
// over the values of the model for that shape. Since a group is replaced and not altered, code
// must look it up again after a change.
TEST(OrientationLayouts, TurningTheScreenSwapsRowsAndColumns) {
  TestApp app;
  Slot<Screen>().SetSize({1280, 720});
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Menu", "components": {"Rectangle": {"pin": "LowerLeft", "size": [1000, 400]},
       "MainMenuSquaredLayout": {"commandTransform": "#Command"}},
     "children": [{"name": "Command", "components": {"Rectangle": {}, "LayoutElement": {}}},
                  {"name": "Rest", "components": {"Rectangle": {}}}]},
    {"name": "Bar", "components": {"Rectangle": {}, "LayoutGroupSwitcher": {"target": ".",
       "landscapeModel": "#Wide:RowGroup", "portraitModel": "#Tall:ColumnGroup"}}},
    {"name": "Wide", "components": {"RowGroup": {"padding": 7}}},
    {"name": "Tall", "components": {"ColumnGroup": {"spacing": 9}}}]}])");
  app.Step();
  const Ref<LayoutElement> command = app.Find<LayoutElement>("Command");
  ASSERT_TRUE(app.Find("Menu")->Get<RowGroup>());
  // Its children fill it both ways, along the row too.
  EXPECT_TRUE(app.Find<RowGroup>("Menu")->expandWidth && app.Find<RowGroup>("Menu")->expandHeight);
  // Half of the menu's size across the row: 400 / 2 = 200. The other axis stays unset at -1.
  EXPECT_EQ(command->AskedSizes(kHorizontal).preferred, 200);
  EXPECT_EQ(command->AskedSizes(kVertical).preferred, -1);
  EXPECT_EQ(app.Find<RowGroup>("Bar")->padding.left, 7);

  // Every resize makes the group anew, though the screen did not turn.
  const Ref<RowGroup> before = app.Find<RowGroup>("Menu");
  app.Find<Rectangle>("Menu")->SetSizeDelta({1000, 500});
  app.Step();
  // The reference turns false once its group is destroyed, which shows that the group found next
  // is a new one. The command's size follows the new height: 500 / 2 = 250.
  EXPECT_FALSE(before);
  EXPECT_TRUE(app.Find("Menu")->Get<RowGroup>());
  EXPECT_EQ(command->AskedSizes(kHorizontal).preferred, 250);

  Slot<Screen>().SetSize({720, 1280});
  app.Find<Rectangle>("Menu")->SetSizeDelta({400, 1000});
  // In a column the roles of the axes change: half of the width of 400 becomes the preferred
  // height, and the width that was set for the row must be cleared to -1.
  app.Step(2);
  EXPECT_FALSE(app.Find("Menu")->Get<RowGroup>());
  ASSERT_TRUE(app.Find("Menu")->Get<ColumnGroup>());
  EXPECT_TRUE(app.Find<ColumnGroup>("Menu")->expandHeight);
  EXPECT_EQ(command->AskedSizes(kVertical).preferred, 200);
  EXPECT_EQ(command->AskedSizes(kHorizontal).preferred, -1);
  // The old group has to be gone and not just disabled, and the new one brings the spacing of the
  // portrait model.
  EXPECT_FALSE(app.Find("Bar")->Get<RowGroup>());
  EXPECT_EQ(app.Find<ColumnGroup>("Bar")->spacing, 9);
}

// Models may be switched off so that they lay nothing out themselves. Copying that flag along with
// the padding would leave the target with a group that does nothing.
TEST(OrientationLayouts, ASwitchedOffModelStillGivesTheTargetAWorkingGroup) {
  TestApp app;
  Slot<Screen>().SetSize({1280, 720});
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Bar", "components": {"Rectangle": {"pin": "LowerLeft", "size": [400, 100]},
       "LayoutGroupSwitcher": {"target": ".", "landscapeModel": "#Wide:RowGroup", "portraitModel": "#Tall:ColumnGroup"}},
     "children": [{"name": "A", "components": {"Rectangle": {}, "LayoutElement": {"minWidth": 100}}},
                  {"name": "B", "components": {"Rectangle": {}, "LayoutElement": {"minWidth": 100}}}]},
    {"name": "Wide", "components": {"RowGroup": {"enabled": false, "padding": 7}}},
    {"name": "Tall", "components": {"ColumnGroup": {"enabled": false, "spacing": 9}}}]}])");
  app.Step(2);
  const Ref<RowGroup> row = app.Find<RowGroup>("Bar");
  EXPECT_TRUE(row->IsEnabled());
  EXPECT_EQ(row->padding.left, 7);
  // Each child is at least 100 wide, so in a working row B starts well over 50 to the right of A;
  // without one, both would stay where they were loaded.
  EXPECT_GT(app.Find("B")->LocalPosition().x, app.Find("A")->LocalPosition().x + 50) << "The row lays its children out";
}

}  // namespace
}  // namespace veltora
