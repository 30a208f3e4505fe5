/*
 * Drives a zoomable picture inside a scroll view with simulated wheel, touch and drag input, and
 * checks its scale, its place on screen and the events it raises. Each test first calls Load,
 * which builds the scene, lets one step pass and only then finds the component and starts
 * recording its events. The tests then act through the simulated user or on the component
 * directly, and compare scales with the limits set in the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/events/reach.h"
#include "support/test_user.h"
#include "widgets/zoom/ui_zoom_rect.h"

namespace veltora {
namespace {

/// A 1000 x 1000 picture in a 400 x 400 scroll view, in the middle of a 1280 x 720 screen.
class ZoomRectTest : public testing::Test {
 protected:
  // The fields land straight after "minSize": 0.25, so they must begin with a comma. A second
  // "minSize" given here is expected to win over the first. Literal braces are doubled because the
  // text goes through fmt::format.
  void Load(std::string_view zoomFields = "") {
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "View", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [400, 400]}}, "Image": {{}},
         "RectMask": {{}}, "ScrollView": {{"content": "#Picture", "inertia": false, "movementType": "Unrestricted"}}}},
       "children": [{{"name": "Picture", "components": {{
         "Rectangle": {{"pin": "MiddleCenter", "size": [1000, 1000]}}, "Image": {{"color": "#336699"}},
         "ScreenTransformGesture": {{}}, "UiZoomRect": {{"scrollrect": "#View", "minSize": 0.25 {}}}}},
         "children": [{{"name": "Marker", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [10, 10]}},
                        "UiInverseZoomRectItem": {{}}}}}}]}}]}}]}}])",
                         zoomFields));
    app.Step();
    zoom = app.Find<UiZoomRect>("Picture");
    // Added after the first step, so a change raised while the scene starts is not among the
    // events.
    zoom->onZoomChanged.Add(zoom.Get(), [this](float scale) { events.push_back(scale); });
  }

  // Must stay above `user`, which is built from it.
  TestApp app;
  TestUser user{app};
  Ref<UiZoomRect> zoom;
  std::vector<float> events;
};

TEST_F(ZoomRectTest, TheWheelTurnedUpZoomsOutAboutThePointerDownToTheLimit) {
  Load(R"(, "minSize": 0.5)");
  const Vec2 aim(700, 400);
  // Measured from the picture's lower left corner, which does not move with the pivot.
  const auto toScreen = [&](Vec2 fromCorner) {
    return Vec2(zoom->Owner().LocalToWorld() * Vec4(fromCorner + zoom->GetRectangle().LocalRect().Min(), 0, 1));
  };
  // Taken before the wheel turns: the point of the picture under the pointer, which must still be
  // there afterwards.
  const Vec2 local =
      Vec2(glm::inverse(zoom->Owner().LocalToWorld()) * Vec4(aim, 0, 1)) - zoom->GetRectangle().LocalRect().Min();
  user.Wheel(aim, 1);
  // One notch divides the scale by 1 + 25/60, so 1 becomes about 0.706.
  EXPECT_NEAR(zoom->Zoom(), 1 / (1 + 25.0f / 60), 0.01f);
  const Vec2 after = toScreen(local);
  EXPECT_NEAR(after.x, aim.x, 0.5f);
  EXPECT_NEAR(after.y, aim.y, 0.5f);
  // The second notch would give about 0.498 and is held at 0.5; the rest push against the limit.
  for (int notch = 0; notch < 4; ++notch) user.Wheel(aim, 1);
  EXPECT_FLOAT_EQ(zoom->Zoom(), 0.5f);
  ASSERT_GE(events.size(), 5);
  EXPECT_FLOAT_EQ(events.back(), 0.5f);
  // The marker undoes the zoom: 1 / 0.5 = 2.
  EXPECT_FLOAT_EQ(app.Find("Marker")->LocalScale().x, 2);
  user.Wheel(aim, -1);
  EXPECT_NEAR(zoom->Zoom(), 0.5f * (1 + 25.0f / 60), 0.01f);
}

TEST_F(ZoomRectTest, AWheelEventWithoutAVerticalTurnZoomsInWithinTheLimit) {
  Load(R"(, "minSize": 0.5)");
  const Vec2 aim(640, 360);
  user.Wheel(aim, 1);
  const float out = zoom->Zoom();
  ASSERT_LT(out, 1);
  // A sideways turn.
  user.Send(WheelTurned{{1, 0}});
  // From about 0.706 one step in comes back to about 1, and the next must not pass it.
  EXPECT_NEAR(zoom->Zoom(), std::min(1.0f, out * (1 + 25.0f / 60)), 0.01f);
  user.Send(WheelTurned{{1, 0}});
  EXPECT_FLOAT_EQ(zoom->Zoom(), 1);
}

TEST_F(ZoomRectTest, PercentMapsOntoTheLimitsCapturedAtTheStart) {
  Load(R"(, "minSize": 0.5)");
  // With limits 0.5 and 1, a percent of 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, and 2 is held to 1.
  for (const auto& [percent, expected] : {std::pair{0.5f, 0.75f}, {2.0f, 1.0f}, {0.0f, 0.5f}}) {
    zoom->SetZoomPercent(percent);
    EXPECT_FLOAT_EQ(zoom->Zoom(), expected) << percent;
    EXPECT_FLOAT_EQ(zoom->ZoomPercent(), std::min(percent, 1.0f)) << percent;
  }
  zoom->SetZoomClamped(3);
  EXPECT_FLOAT_EQ(zoom->Zoom(), 1);
  // Three from the percents and one from the clamped call.
  EXPECT_EQ(events.size(), 4);
  zoom->SetZoom(0.6f);
  EXPECT_FLOAT_EQ(zoom->Zoom(), 0.6f);
  EXPECT_EQ(events.size(), 4) << "A bare scale raises nothing";
}

TEST_F(ZoomRectTest, WithoutARangeThePercentIsNought) {
  // Both limits are 1, so there is no span to divide by.
  Load(R"(, "minSize": 1)");
  EXPECT_FLOAT_EQ(zoom->Zoom(), 1);
  EXPECT_EQ(zoom->ZoomPercent(), 0);
}

TEST_F(ZoomRectTest, WithTwoFingersNeededOneFingerScrollsAndTwoZoomAndScrollingComesBack) {
  Load(R"(, "minTouchCount": 2)");
  const Ref<ScrollView> view = app.Find<ScrollView>("View");
  const Vec3 before = zoom->Owner().LocalPosition();
  user.Swipe(Vec2(640, 360), {-100, 0});
  EXPECT_FLOAT_EQ(zoom->Zoom(), 1);
  EXPECT_LT(zoom->Owner().LocalPosition().x, before.x - 50);

  user.Pinch(Vec2(640, 360), 0.5f);
  EXPECT_LT(zoom->Zoom(), 0.75f);
  EXPECT_TRUE(view->IsEnabled());
  const Vec3 scrolled = zoom->Owner().LocalPosition();
  user.Swipe(Vec2(640, 360), {0, 80});
  EXPECT_GT(zoom->Owner().LocalPosition().y, scrolled.y + 40);
}

TEST_F(ZoomRectTest, EnabledAgainItShowsWhatItShowedFirstAtTheStartScale) {
  Load(R"(, "startSize": 0.5)");
  const Ref<Rectangle> picture = app.Find<Rectangle>("Picture");
  const auto shown = [&] { return *ScreenBoxOf(picture->Owner()); };  // NOLINT(bugprone-unchecked-optional-access)
  const Rect first = shown();
  // Zoomed in about a point off the middle, and dragged further.
  for (int notch = 0; notch < 3; ++notch) user.Wheel(Vec2(760, 450), -1);
  user.Drag(Vec2(640, 360), {-90, 40});
  // Makes sure the picture really moved, or the comparison below would prove nothing.
  ASSERT_GT(glm::distance(shown().Center(), first.Center()), 50);
  zoom->SetEnabled(false);
  zoom->SetEnabled(true);
  EXPECT_FLOAT_EQ(zoom->Zoom(), 0.5f);
  EXPECT_NEAR(glm::distance(shown().Min(), first.Min()), 0, 0.5f);
  EXPECT_NEAR(glm::distance(shown().Max(), first.Max()), 0, 0.5f);
}

TEST_F(ZoomRectTest, DisablingInMidGestureGivesTheScrollViewBack) {
  Load();
  const Ref<ScrollView> view = app.Find<ScrollView>("View");
  // Sent by hand, as the finger must still be down when the component is disabled.
  user.Send(FingerChanged{1, TouchPhase::Began, {640, 360}});
  user.Send(FingerChanged{1, TouchPhase::Moved, {600, 360}});
  user.Send(FingerChanged{1, TouchPhase::Moved, {560, 360}});
  ASSERT_FALSE(view->IsEnabled());
  zoom->SetEnabled(false);
  EXPECT_TRUE(view->IsEnabled());
  // The late lift must not take the scroll view away again.
  user.Send(FingerChanged{1, TouchPhase::Ended, {560, 360}});
  EXPECT_TRUE(view->IsEnabled());
}

}  // namespace
}  // namespace veltora
