/*
 * Checks small components that tie one object to another: a drawer that opens and closes over
 * time, a toggle mirrored into an animator, a colour taken from a scale, fitters that follow the
 * screen and cameras, and two ways of scrolling. Each test loads a scene where the component finds
 * its partner by reference, changes the partner or the component, and reads the result. Some
 * results come at once and others need a step, and the steps in each test reflect that.
 */
#include <gmock/gmock.h>

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_element.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "widgets/colors/graphic_colors.h"
#include "widgets/dragging/multitouch_drag.h"
#include "widgets/panels/size_animations.h"
#include "widgets/panels/viewer_panel.h"
#include "widgets/scrolling/auto_scrollbars.h"

// The small companions: each follows one thing and does one thing with it.
namespace veltora {
namespace {

TEST(AnimationPanel, OpensAfterAPauseAndClosesToNothing) {
  TestApp app;
  app.Load(
      R"([{"name": "Drawer", "active": false, "components": {"Rectangle": {}, "LayoutElement": {}, "CanvasGroup": {}}},
    {"name": "Control", "components": {"AnimationPanel": {"target": "#Drawer", "canvasGroup": "#Drawer", "minHeight": 120}}}])");
  const Ref<AnimationPanel> panel = app.Find<AnimationPanel>("Control");
  // Reads the height that the drawer asks of its layout, which is what the panel animates, not the
  // size of its rectangle.
  const auto height = [&] { return app.Find<LayoutElement>("Drawer")->AskedSizes(kVertical).minimum; };
  panel->Open();
  EXPECT_TRUE(app.Find("Drawer")->IsActiveSelf());
  // The drawer is active from the call on, but its height waits: still 0 after 0.25 seconds and
  // full by 0.75. Closing has no such pause, so 0.1 seconds already show a height in between.
  app.StepSeconds(0.25);
  EXPECT_EQ(height(), 0);
  app.StepSeconds(0.5);
  EXPECT_EQ(height(), 120);
  EXPECT_EQ(app.Find<CanvasGroup>("Drawer")->Alpha(), 1);
  panel->Close();
  app.StepSeconds(0.1);
  EXPECT_GT(height(), 0);
  EXPECT_LT(height(), 120);
  app.StepSeconds(0.3);
  EXPECT_FALSE(app.Find("Drawer")->IsActiveSelf());
  EXPECT_EQ(AnimationPanel::BezierBlend(0.5f), 0.5f);
  // The values fit t * t * (3 - 2 * t): 0.25 * 2 = 0.5 at one half, and 4 * (3 - 4) = -4 at 2. A
  // caller must therefore limit the progress before blending it.
  EXPECT_EQ(AnimationPanel::BezierBlend(2), -4) << "The blend itself is not held within 0 and 1";
  EXPECT_EQ(app.log.Count("+++ [Open] Control"), 1);
  EXPECT_EQ(app.log.Count("--- [Close] Control"), 1);

  // The last request wins, even while the other one still runs.
  using Request = void (AnimationPanel::*)();
  for (const auto& [first, last, open] :
       {std::tuple<Request, Request, bool>(&AnimationPanel::Close, &AnimationPanel::Open, true),
        std::tuple<Request, Request, bool>(&AnimationPanel::Open, &AnimationPanel::Close, false)}) {
    (*panel.*first)();
    // Two frames leave the first request unfinished when the second arrives. The full second
    // afterwards covers the opening pause and the pass, so a leftover of the first request would
    // show in the final state.
    app.Step(2);
    (*panel.*last)();
    app.StepSeconds(1);
    EXPECT_EQ(app.Find("Drawer")->IsActiveSelf(), open);
    EXPECT_EQ(height(), open ? 120 : 0);
  }

  // Asked while its own object is hidden, where nothing can run, it opens or closes at once.
  app.Find("Control")->SetActive(false);
  // No step follows, so the active state, height and alpha must all be final when the call
  // returns.
  panel->Open();
  EXPECT_TRUE(app.Find("Drawer")->IsActiveSelf());
  EXPECT_EQ(height(), 120);
  EXPECT_EQ(app.Find<CanvasGroup>("Drawer")->Alpha(), 1);
  panel->Close();
  EXPECT_FALSE(app.Find("Drawer")->IsActiveSelf());
}

TEST(AnimationPanel, NeverSwingsBackAtALongFrame) {
  // A frame that carries the pass beyond its end must not show the drawer going the other way first.
  for (const double frame : {0.1, 0.15, 2.0}) {
    TestApp app;
    app.Load(
        R"([{"name": "Drawer", "active": false, "components": {"Rectangle": {}, "LayoutElement": {}, "CanvasGroup": {}}},
      {"name": "Control", "components": {"AnimationPanel": {"target": "#Drawer", "canvasGroup": "#Drawer", "minHeight": 120}}}])");
    const Ref<AnimationPanel> panel = app.Find<AnimationPanel>("Control");
    const Ref<CanvasGroup> group = app.Find<CanvasGroup>("Drawer");
    Clock().SetStep(frame);
    for (const bool opening : {true, false}) {
      opening ? panel->Open() : panel->Close();
      float last = group->Alpha();
      for (int i = 0; i < 30; ++i) {
        app.Step();
        // Equal values are allowed because the alpha rests during the opening pause and after the
        // end. Only a move against the direction fails.
        EXPECT_TRUE(opening ? group->Alpha() >= last : group->Alpha() <= last)
            << frame << (opening ? " open " : " close ") << i;
        last = group->Alpha();
      }
      EXPECT_EQ(last, opening ? 1 : 0) << frame;
    }
  }
}

TEST(ToggleAnimator, MirrorsTheToggleIntoState) {
  TestApp app;
  app.Load(
      R"([{"name": "Lid", "components": {"Animator": {"controller": {"parameters": [["State", "Bool"]], "layers": [{"states": [{"name": "Shut"}]}]}}}},
    {"name": "Switch", "components": {"Toggle": {}, "ToggleAnimator": {"animator": "#Lid"}}}])");
  // The parameter is read without a step, so the toggle's change must reach the animator at once.
  // The controller has a single state, and only its Bool parameter matters here.
  app.Find<Toggle>("Switch")->SetIsOn(true);
  EXPECT_TRUE(app.Find<Animator>("Lid")->GetBool("State"));
  app.Find<Toggle>("Switch")->SetIsOn(false);
  EXPECT_FALSE(app.Find<Animator>("Lid")->GetBool("State"));
}

TEST(ScaleColor, FollowsTheHeightScale) {
  TestApp app;
  app.Load(R"([{"name": "Bar", "scale": [1, 0, 1], "components": {"Image": {},
    "UIScaleColor": {"colorGradient": {"colorKeys": [["#000000", 0], ["#FFFFFF", 1]]}}}}])");
  // Only the height scale is 0 while the other two are 1, so black shows that the colour is taken
  // from the height. At a height of 1 it reaches the gradient's other end.
  app.Step();
  EXPECT_EQ(app.Find<Image>("Bar")->GetColor(), Color(0, 0, 0, 1));
  app.Find("Bar")->SetLocalScale({1, 1, 1});
  app.Step();
  EXPECT_EQ(app.Find<Image>("Bar")->GetColor(), Color(1, 1, 1, 1));
}

TEST(ScreenFitters, TakeTheScreensShapeAndTheCameraThatDrawsTheLayer) {
  TestApp app;
  Slot<Screen>().SetSize({1000, 500});
  app.Load(R"([{"name": "Ui", "layer": 5, "components": {"Camera": {"cullingMask": 1}}},
    {"name": "Overlay", "layer": 5, "components": {"Camera": {"cullingMask": 32}}},
    {"name": "Board", "layer": 5, "components": {"Canvas": {"mode": "World"}, "SetCanvasWorldCam": {}}},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Picture", "components": {"Rectangle": {}, "AspectFitter": {}, "AspectRatioFitterBasedOnScreenSize": {}}}]}])");
  // A culling mask has one bit for each layer, and layer 5 is 1 << 5 = 32. The Ui camera sits on
  // layer 5 but its mask of 1 draws only layer 0, so the board must choose by mask and take
  // Overlay. The aspect ratio is 1000 / 500 = 2.
  app.Step(2);
  EXPECT_EQ(app.Find<Canvas>("Board")->camera, app.Find<Camera>("Overlay"));
  EXPECT_EQ(app.Find<AspectFitter>("Picture")->AspectRatio(), 2);
  // With Overlay hidden and the mask of Ui changed to 32, Ui is the one camera left that draws the
  // board's layer, and one step is enough to switch.
  app.Find("Overlay")->SetActive(false);
  app.Find<Camera>("Ui")->cullingMask = 32;
  app.Step();
  EXPECT_EQ(app.Find<Canvas>("Board")->camera, app.Find<Camera>("Ui"));
}

TEST(VRScrollbar, ScrollsByGazeOnlyInTheStereoView) {
  TestApp app;
  app.Load(R"({"assets": {"vr": {"type": "BooleanVariable", "defaultValue": true}},
    "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Bar", "components": {"Rectangle": {}, "Image": {}, "Scrollbar": {}}},
      {"name": "Up"}, {"name": "Down"},
      {"name": "Gaze", "components": {"VRScrollbar": {"scrollbar": "#Bar", "hoverUp": "#Up", "hoverDown": "#Down",
                                                      "applicationVrState": "@#vr"}}}]}]})");
  const Ref<Scrollbar> bar = app.Find<Scrollbar>("Bar");
  // The variable is on at load, so the bar starts at 1 and no longer takes part in pointer input;
  // gaze moves it instead.
  EXPECT_EQ(bar->Value(), 1);
  EXPECT_FALSE(bar->IsInteractable());
  EXPECT_FALSE(app.Find<Image>("Bar")->RaycastTarget());
  bar->SetSize(0.5f);
  bar->SetValue(0);
  // The factor stays in force over the following steps: one second at factor 1 takes the value
  // from 0 to about 0.5. The tolerance leaves room for frame lengths.
  app.Find<VRScrollbar>("Gaze")->UpdateFactor(1);
  app.StepSeconds(1);
  EXPECT_NEAR(bar->Value(), 0.5, 0.02);
  EXPECT_TRUE(app.Find("Up")->IsActiveSelf());
  // A size of 1 means that the handle fills the bar and nothing is left to scroll, so the hover
  // area goes away.
  bar->SetSize(1);
  app.Step();
  EXPECT_FALSE(app.Find("Up")->IsActiveSelf());
}

TEST(MultiTouchScroll, FollowsOnlyTheDragsItAccepts) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Map", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [400, 400]}, "Image": {}, "RectMask": {},
       "VeltoraMultiTouchScrollRect": {"content": "./Plan", "allowRightClick": false}}, "children": [
       {"name": "Plan", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [2000, 2000]}}}]}]}])");
  app.Step();
  const Ref<Rectangle> plan = app.Find<Rectangle>("Plan");
  const Vec2 before = plan->AnchoredPosition();
  // Both drags are the same but for the button, so the refused one must leave the position exactly
  // as it was. The plan is 2000 wide and high in a view of 400, which leaves ample room for a move
  // of 80.
  user.Drag(Vec2(640, 360), {0, 80}, MouseButton::Right);
  EXPECT_EQ(plan->AnchoredPosition(), before);
  user.Drag(Vec2(640, 360), {0, 80});
  EXPECT_GT(plan->AnchoredPosition().y, before.y + 40);
}

}  // namespace
}  // namespace veltora
