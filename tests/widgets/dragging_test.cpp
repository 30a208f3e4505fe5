/*
 * Plays mouse and finger gestures on small canvas scenes and checks what the drag widgets report
 * and how far scrolled content moves. A scene comes from JSON, the test user sends the input, and
 * listeners tied to a local object record the events. Scrolling is judged by the content's
 * anchored position before and after a gesture. Part of a gesture goes by before a drag begins, so
 * distances are checked with a lower bound or a wide tolerance instead of an exact value. Two
 * cases cut a drag off halfway and then drag again, because leftover state would show in that next
 * drag.
 */
#include <gmock/gmock.h>

#include "engine/input/devices/input_event.h"
#include "engine/ui/canvas/rectangle.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "widgets/dragging/multitouch_drag.h"

namespace veltora {
namespace {

using testing::ElementsAre;

TEST(DragControl, GivesTheDragInSharesOfItsSize) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Pad", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [200, 100]}, "Image": {},
                                   "UiDragControl": {}}}]}])");
  Vec2 total(0);
  int ends = 0;
  Object listener;
  const Ref<UiDragControl> pad = app.Find<UiDragControl>("Pad");
  pad->onDragChanged.Add(&listener, [&](Vec2 step) { total += step; });
  pad->onDragEndChanged.Add(&listener, [&] { ++ends; });
  pad->SetScaleTypeSetting(UiDragControl::ScaleType::Pixel);
  // Starts in the middle of the pad, which is pinned to the centre of the screen. The same gesture
  // is repeated below so that the two totals can be compared.
  user.Drag(Vec2(640, 360), {40, 20});
  const Vec2 pixels = total;
  EXPECT_GT(pixels.x, 20);  // What moved once the drag had begun.
  EXPECT_EQ(ends, 1);
  // The shares are checked against the pixels measured above and not against 40 and 20, because
  // the part lost before the drag began is unknown here but equal in both runs.
  pad->SetScaleTypeSetting(UiDragControl::ScaleType::Normalize);
  total = Vec2(0);
  user.Drag(Vec2(640, 360), {40, 20});
  EXPECT_FLOAT_EQ(total.x, pixels.x / 200);
  EXPECT_FLOAT_EQ(total.y, pixels.y / 100);

  // Each step reports the whole, then its parts; the shares follow the rectangle's size and the speed per axis.
  app.Find<Rectangle>("Pad")->SetSizeDelta({400, 100});
  app.Step();
  pad->speedScale = Vec2(2, -1);
  std::vector<std::pair<std::string, float>> heard;
  pad->onDragChanged.Add(&listener, [&](Vec2 step) {
    heard.emplace_back("x", step.x);
    heard.emplace_back("y", step.y);
  });
  pad->onDragXChanged.Add(&listener, [&](float x) { heard.emplace_back("x part", x); });
  pad->onDragYChanged.Add(&listener, [&](float y) { heard.emplace_back("y part", y); });
  PointerEvent step;
  step.delta = Vec2(20, 10);
  // Calls the handler directly, so no start distance is lost and the numbers are exact: 20 / 400 *
  // 2 = 0.1 across and 10 / 100 * -1 = -0.1 up. The old width of 200 would give 0.2.
  pad->OnDrag(step);
  // Stops the test on a wrong count, since the loop below reads four entries by index.
  ASSERT_EQ(heard.size(), 4);
  const std::pair<std::string, float> expected[] = {{"x", 0.1f}, {"y", -0.1f}, {"x part", 0.1f}, {"y part", -0.1f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(heard[i].first, expected[i].first);
    EXPECT_NEAR(heard[i].second, expected[i].second, 1e-6) << heard[i].first;
  }
}

// The plan is larger than the map that scrolls it, so it has room to move. The handle lies in the
// lower left corner, apart from the map, so a press at (100, 100) can move the plan just by being
// forwarded. "Busy" starts inactive and is switched by the forward state.
constexpr char kForwarding[] = R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
  {"name": "Map", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [400, 400]}, "Image": {}, "RectMask": {},
     "ScrollView": {"content": "./Plan"}}, "children": [
     {"name": "Plan", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [2000, 2000]}}}]},
  {"name": "Handle", "components": {"Rectangle": {"pin": "LowerLeft", "size": [200, 200]}, "Image": {},
     "MultitouchForwardDragEvents": {"forwardTarget": "#Map", "allowRightClick": false,
                                     "onForwardState": {"target": "#Busy", "call": "SetActive"}}}},
  {"name": "Busy", "active": false}]}])";

TEST(ForwardDrag, PassesAcceptedDragsToTheTargetOnly) {
  TestApp app;
  TestUser user{app};
  app.Load(kForwarding);
  app.Step();
  const Ref<Rectangle> plan = app.Find<Rectangle>("Plan");
  const Vec2 before = plan->AnchoredPosition();
  int states = 0;
  Object listener;
  app.Find<MultitouchForwardDragEvents>("Handle")->onForwardState.Add(&listener, [&](bool) { ++states; });
  // The handle has allowRightClick off, so this drag must neither move the plan nor report a
  // state.
  user.Drag(Vec2(100, 100), {-60, 0}, MouseButton::Right);
  EXPECT_EQ(plan->AnchoredPosition(), before);
  EXPECT_EQ(states, 0);
  user.Drag(Vec2(100, 100), {-60, 0});
  // Half of the 60 pixels is enough here, which leaves room for what goes by before the drag
  // begins.
  EXPECT_LT(plan->AnchoredPosition().x, before.x - 30);
  EXPECT_FALSE(app.Find("Busy")->IsActiveSelf());  // Shown during the drag, hidden at its end.
}

TEST(ForwardDrag, WithoutATargetItStillTellsWhenItWouldForward) {
  TestApp app;
  TestUser user{app};
  std::string scene = kForwarding;
  // Cuts the target out by its exact text. If the scene is laid out differently, find returns npos
  // and erase throws std::out_of_range, so keep this string and the scene in step.
  scene.erase(scene.find(R"("forwardTarget": "#Map", )"), std::string_view(R"("forwardTarget": "#Map", )").size());
  app.Load(scene);
  app.Step();
  std::vector<bool> states;
  Object listener;
  app.Find<MultitouchForwardDragEvents>("Handle")->onForwardState.Add(&listener,
                                                                      [&](bool on) { states.push_back(on); });
  const Vec2 before = app.Find<Rectangle>("Plan")->AnchoredPosition();
  user.Drag(Vec2(100, 100), {-60, 0});
  EXPECT_THAT(states, ElementsAre(true, false));
  EXPECT_EQ(app.Find<Rectangle>("Plan")->AnchoredPosition(), before);
}

TEST(ForwardDrag, ADragCutShortByDisablingEndsWhatItStarted) {
  TestApp app;
  TestUser user{app};
  app.Load(kForwarding);
  app.Step();
  const Ref<MultitouchForwardDragEvents> handle = app.Find<MultitouchForwardDragEvents>("Handle");
  std::vector<bool> states, inverted;
  Object listener;
  handle->onForwardState.Add(&listener, [&](bool on) { states.push_back(on); });
  handle->onForwardStateInverted.Add(&listener, [&](bool on) { inverted.push_back(on); });
  user.Hover(Vec2(100, 100));
  user.MouseDown();
  // Moves from x = 90 to x = 50 with the button down, enough to start a drag and still on the
  // handle.
  for (int step = 1; step <= 5; ++step) user.Send(MouseMoved{Vec2(100 - 10.0f * step, 100)});
  // Switching off in mid-drag has to send the end itself. The release that follows, and the second
  // round of enabling and disabling, must add nothing, which is why the lists below hold exactly
  // one start and one end.
  handle->SetEnabled(false);
  user.MouseUp();
  handle->SetEnabled(true);
  handle->SetEnabled(false);
  EXPECT_THAT(states, ElementsAre(true, false));
  EXPECT_THAT(inverted, ElementsAre(false, true));
  EXPECT_FALSE(app.Find("Busy")->IsActiveSelf());

  // The target heard the end of its drag, so that its next one starts where it is pressed.
  const Ref<Rectangle> plan = app.Find<Rectangle>("Plan");
  Vec2 before = plan->AnchoredPosition();
  user.Drag("Map", {-60, 0});
  // Accepts a move between -85 and -35. A target still holding the earlier drag's starting point
  // would jump by another distance.
  EXPECT_NEAR(plan->AnchoredPosition().x - before.x, -60, 25);

  // A listener that switches the forwarder off as it starts has the last word: the drag begins nowhere.
  handle->SetEnabled(true);
  states.clear();
  inverted.clear();
  // Runs after the recording listener, so the start is noted first. Disabling from inside the
  // start event sends the end at once: states hears true and then false. The inverted event hears
  // just the true of that end, since the start is given up before its own inverted false goes out.
  handle->onForwardState.Add(&listener, [&](bool on) {
    if (on) handle->SetEnabled(false);
  });
  user.Drag(Vec2(100, 100), {-60, 0});
  EXPECT_THAT(states, ElementsAre(true, false));
  EXPECT_THAT(inverted, ElementsAre(true));
  before = plan->AnchoredPosition();
  user.Drag("Map", {-60, 0});
  EXPECT_NEAR(plan->AnchoredPosition().x - before.x, -60, 25);
}

/// A long list that moves as far as it is dragged, and a grip that forwards its drags to it.
constexpr char kFingerList[] = R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
  {"name": "List", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [300, 300]}, "Image": {}, "RectMask": {},
     "VeltoraMultiTouchScrollRect": {"content": "./Items", "horizontal": false, "movementType": "Unrestricted",
                                     "inertia": false}},
   "children": [{"name": "Items", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [300, 3000]}}}]},
  {"name": "Grip", "components": {"Rectangle": {"pin": "LowerLeft", "size": [200, 200]}, "Image": {},
     "MultitouchForwardDragEvents": {"forwardTarget": "#List"}}}]}])";

TEST(MultiTouchScroll, TwoFingersScrollByTheirMiddleAndAForwardedGestureStartsOnce) {
  TestApp app;
  TestUser user{app};
  app.Load(kFingerList);
  app.Step();
  const Ref<Rectangle> items = app.Find<Rectangle>("Items");
  float before = items->AnchoredPosition().y;
  user.Swipe("List", {0, 100}, 2);
  EXPECT_NEAR(items->AnchoredPosition().y - before, 100, 25) << "The list follows the middle of both fingers";

  int starts = 0;
  Object listener;
  // Adds 1 for a true and 0 for a false, so starts are counted and ends are not.
  app.Find<MultitouchForwardDragEvents>("Grip")->onForwardState.Add(&listener, [&](bool on) { starts += on; });
  before = items->AnchoredPosition().y;
  user.Swipe("Grip", {0, 100}, 2);
  EXPECT_EQ(starts, 1) << "The second finger starts nothing of its own";
  EXPECT_NEAR(items->AnchoredPosition().y - before, 100, 25);

  // Three fingers are too many for a touch gesture, but a finger counts as the left button.
  before = items->AnchoredPosition().y;
  user.Swipe("List", {0, 100}, 3);
  EXPECT_NEAR(items->AnchoredPosition().y - before, 100, 25);
}

TEST(MultiTouchScroll, ADragCutShortByHidingLeavesTheNextFreeToBegin) {
  TestApp app;
  TestUser user{app};
  app.Load(kFingerList);
  app.Step();
  user.Hover("List");
  user.MouseDown();
  // Drags 50 pixels up from the middle of the list, staying inside its 300 by 300 area, so the
  // list is in mid-drag when it is hidden.
  for (int step = 1; step <= 5; ++step) user.Send(MouseMoved{Vec2(640, 360 + 10.0f * step)});
  app.Find("List")->SetActive(false);
  // The release comes while the list is inactive, so the list has to drop its drag on being hidden
  // and can't wait for this event.
  user.MouseUp();
  app.Find("List")->SetActive(true);
  app.Step();
  const Ref<Rectangle> items = app.Find<Rectangle>("Items");
  const float before = items->AnchoredPosition().y;
  user.Drag("List", {0, 100});
  // A list that still believed itself dragged would refuse the new gesture and stay where it was.
  // Half of the 100 pixels is proof enough that it began.
  EXPECT_GT(items->AnchoredPosition().y - before, 50);
}

}  // namespace
}  // namespace veltora
