/*
 * Checks the way from pointer input to scene values: filters decide by buttons, kind of pointer,
 * number of pointers and platform whether a gesture's step counts, and accepted steps are written
 * to shared floats. The position floats return to zero when the gesture ends, so the tests record
 * the largest value through onChanged or read while the button is still down. The later tests
 * cover runs of taps, which are settled by waiting, and the order of the touch layers, where an
 * interface layer at the front keeps input from the scene.
 */
#include "viewer/gestures/gesture_filters.h"

#include <gmock/gmock.h>

#include "data/variables/variables.h"
#include "engine/input/pointers/gesture_recognizer.h"
#include "engine/render/components/camera.h"
#include "engine/ui/controls/button.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using Mouse = GesturePointerFilter::GesturePointerFilterMouse;

TEST(GesturePointerFilters, MouseButtonsPassByTheirFlags) {
  struct Case {
    ButtonState wanted;
    bool needAll, onlyChecked;
    ButtonState reported;
    bool passes;
  };
  constexpr ButtonState none = ButtonState::Nothing, first = ButtonState::FirstHeld,
                        both = ButtonState::FirstHeld | ButtonState::SecondHeld;
  // With needAll the reported buttons must contain all the wanted ones; without it one of them is
  // enough, so an empty wish lets nothing through. With onlyChecked a button that was not wanted
  // rejects the input. For example, wanting the first button while both are held fails with
  // onlyChecked and passes without it. With both flags the two sets have to be equal, which is why
  // nothing wanted and nothing held passes there.
  for (const Case& c : {Case{none, false, true, first, false}, Case{none, false, true, none, false},
                        Case{none, true, true, none, true}, Case{none, true, true, first, false},
                        Case{none, true, false, first, true}, Case{first, false, true, first, true},
                        Case{first, false, true, both, false}, Case{first, false, false, both, true},
                        Case{both, true, true, first, false}, Case{both, false, true, first, true}}) {
    Mouse filter;
    filter.buttonStates = c.wanted;
    filter.needAllButton = c.needAll;
    filter.allowOnlyChecked = c.onlyChecked;
    EXPECT_EQ(filter.ButtonsPass(c.reported), c.passes)
        << static_cast<int>(c.wanted) << c.needAll << c.onlyChecked << " " << static_cast<int>(c.reported);
  }
}

/// A full-screen gesture whose steps become shared floats, in pixels added up.
class ScreenGestureValues : public testing::Test {
 protected:
  // The filters go into a JSON list as they stand, so an empty string gives an empty list and
  // several items are separated by commas. Turn, scale and the two positions each get a float of
  // their own.
  void Load(std::string_view filters, std::string_view inputType = "CumulatedPixelScreenPosition") {
    app.Load(fmt::format(R"({{"assets": {{"x": {{"type": "FloatVariable"}}, "y": {{"type": "FloatVariable"}},
                                       "turn": {{"type": "FloatVariable"}}, "grow": {{"type": "FloatVariable"}}}},
      "objects": [{{"name": "Pad", "components": {{"FullScreenTouchLayer": {{}}, "ScreenTransformGesture": {{}},
        "VeltoraScreenTransformGesture": {{"inputType": "{}", "inputX": "@#x", "inputY": "@#y",
          "inputRotation": "@#turn", "inputScale": "@#grow", "scaleY": -1, "scaleScale": 2,
          "gestureFilter": {{"gesturePointerFilters": [{}]}}}}}}}}]}})",
                         inputType, filters));
    app.Step();
    gesture = app.Find<VeltoraScreenTransformGesture>("Pad");
  }
  Vec2 Output() const { return {gesture->inputX->Value(), gesture->inputY->Value()}; }

  TestApp app;
  // Declared after the app because it is built from it, and members are made in the order of their
  // declaration.
  TestUser user{app};
  Ref<VeltoraScreenTransformGesture> gesture;
};

TEST_F(ScreenGestureValues, StepsAddUpWhileTheFilterAcceptsAndReturnToZeroAtTheEnd) {
  Load(R"({"filterType": "mouse", "filterMouse": {"buttonStates": ["FirstHeld"]}})");
  float seenX = 0;
  Object watcher;
  // The sum is back at zero once the drag is over, so the largest value on the way is caught as it
  // is announced.
  gesture->inputX->onChanged.Add(&watcher, [&] { seenX = std::max(seenX, gesture->inputX->Value()); });
  user.Drag(Vec2(400, 300), {200, 100});
  EXPECT_NEAR(seenX, 200, 1);
  EXPECT_EQ(Output(), Vec2(0));
  // The right button alone is not what the filter lets through.
  seenX = 0;
  user.Drag(Vec2(400, 300), {200, 100}, MouseButton::Right);
  EXPECT_EQ(seenX, 0);
}

TEST_F(ScreenGestureValues, DeltaTypesGiveTheLastStepAndCumulatedOnesTheSumInPixelsOrShares) {
  struct Case {
    const char* inputType;
    float x;  ///< After steps of 60 and 40 pixels on a screen 1280 wide.
  };
  // The steps are 460 - 400 = 60 and 500 - 460 = 40 pixels. The cumulated types give 100, or 100 /
  // 1280 = 0.078 as a share of the width; the delta types give the last step, 40 or 40 / 1280 =
  // 0.031.
  for (const auto& [inputType, x] : {Case{"CumulatedPixelScreenPosition", 100},
                                     {"DeltaPixelScreenPosition", 40},
                                     {"CumulatedNormalizedScreenPosition", 100 / 1280.0f},
                                     {"DeltaNormalizedScreenPosition", 40 / 1280.0f}}) {
    Load(R"({"filterType": "any"})", inputType);
    user.Hover(Vec2(400, 300));
    user.MouseDown();
    user.Hover(Vec2(460, 300));
    user.Hover(Vec2(500, 300));
    EXPECT_NEAR(Output().x, x, 1e-4f) << inputType;
    user.MouseUp();
    EXPECT_EQ(Output().x, 0) << inputType;
    // The app lives on through the loop, so the old pad has to go before the next load; otherwise
    // there would be two objects of that name, both listening to the same input.
    app.Find("Pad")->DestroyNow();
  }
}

TEST_F(ScreenGestureValues, TurnAndScaleKeepTheLastStepsValuesWhenTheGestureEnds) {
  Load(R"({"filterType": "any"})");
  std::vector<float> grown;
  Object watcher;
  gesture->inputScale->onChanged.Add(&watcher, [&] { grown.push_back(gesture->inputScale->Value()); });
  user.Pinch(Vec2(640, 360), 1.5f, 30);
  ASSERT_FALSE(grown.empty());
  // Twice the step's growth beyond 1: a pinch of 1.5 in several steps grows by well under half in each.
  EXPECT_GT(gesture->inputScale->Value(), 0);
  EXPECT_LT(gesture->inputScale->Value(), 1);
  EXPECT_NE(gesture->inputRotation->Value(), 0) << "The end of the gesture leaves the last turn";
  EXPECT_EQ(Output(), Vec2(0));
}

TEST_F(ScreenGestureValues, AnEmptyFilterListIgnoresEveryStep) {
  Load("");
  user.Hover(Vec2(400, 300));
  user.MouseDown();
  user.Hover(Vec2(500, 300));
  user.Hover(Vec2(600, 300));
  // Read before the button is released, since the release sets the position to zero anyway and
  // would hide a step that got through.
  EXPECT_EQ(Output(), Vec2(0));
  EXPECT_EQ(gesture->OutputValue(), Vec2(0));
  user.MouseUp();
}

TEST_F(ScreenGestureValues, EachFilterTakesItsOwnKindOfPointerAndNumberOfThem) {
  struct Case {
    const char* filter;
    int fingers;  ///< None for a mouse drag.
    bool moves;
  };
  // One filter that accepts the input is enough, and a number of fingers outside its limits makes
  // a filter refuse. The Android filter turns the swipe away on the platform of the tests, and
  // counts for nothing once usePlateformFilter is false.
  for (const Case& c : {Case{R"({"filterType": "any"})", 0, true},
                        {R"({"filterType": "any"})", 1, true},
                        {R"({"filterType": "any", "filterAny": {"minPointers": 2}})", 1, false},
                        {R"({"filterType": "any", "filterAny": {"minPointers": 2}})", 2, true},
                        {R"({"filterType": "any", "filterAny": {"maxPointers": 1}})", 2, false},
                        {R"({"filterType": "touch"})", 1, true},
                        {R"({"filterType": "touch"})", 0, false},
                        {R"({"filterType": "mouse", "filterMouse": {"buttonStates": ["FirstHeld"]}})", 1, false},
                        {R"({"filterType": "pen", "filterPen": {"buttonStates": ["FirstHeld"]}})", 0, false},
                        {R"({"filterType": "pen"}, {"filterType": "touch"})", 1, true},  // The second item takes it.
                        {R"({"filterType": "pen"}, {"filterType": "touch"})", 0, false},
                        {R"({"platformFilter": {"filter": "Only", "platFormList": ["Android"]}})", 1, false},
                        {R"({"usePlateformFilter": false, "platformFilter": {"filter": "Only", "platFormList": [
                            "Android"]}})",
                         1, true}}) {
    Load(c.filter);
    float farthest = 0;
    Object watcher;
    gesture->inputX->onChanged.Add(&watcher, [&] { farthest = std::max(farthest, gesture->inputX->Value()); });
    if (c.fingers == 0) {
      user.Drag(Vec2(400, 300), {200, 0});
    } else {
      user.Swipe(Vec2(400, 300), {200, 0}, c.fingers);
    }
    // An accepted drag adds up to about 200 pixels and a refused one stays at 0, so 100 separates
    // the two whatever the size of the single steps.
    EXPECT_EQ(farthest > 100, c.moves) << c.filter << " " << c.fingers;
    app.Find("Pad")->DestroyNow();
  }
}

TEST(TapPointerFilter, ARunOfTapsActsOnceAtItsEndWithinItsBounds) {
  TestApp app;
  app.Load(R"([{"name": "Owner", "components": {"Camera": {}}}])");
  // The filter needs some component to run its waiting on; the camera serves as that and nothing
  // else.
  Component& component = *app.Find<Camera>("Owner");
  TapPointerFilter filter;
  std::vector<Vec2> calls;
  const auto tap = [&](Vec2 at) {
    // Each tap starts a wait of its own, while the count lives in the filter and is shared by the
    // waits of one run.
    component.Start(filter.FilterTap(component, [&](Vec2 position) { calls.push_back(position); }, at));
  };
  tap({1, 1});
  app.StepSeconds(0.3);
  tap({2, 2});
  // This is 0.75 s after the first tap but 0.45 s after the second, and nothing has been called: a
  // new tap starts the waiting again. At 0.55 s after the last tap the run is over, and the action
  // gets the position of that tap, once for both.
  app.StepSeconds(0.45);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(filter.CurrentCount(), 2);
  app.StepSeconds(0.1);
  EXPECT_THAT(calls, testing::ElementsAre(Vec2(2, 2)));
  EXPECT_EQ(filter.CurrentCount(), 0);

  calls.clear();
  // A run of eleven taps, each 0.2 s after the one before, is too much for the filter: it is
  // dropped as a whole and not acted on at its end.
  for (int i = 0; i < 11; ++i) {
    tap({3, 3});
    app.StepSeconds(0.2);
  }
  app.StepSeconds(1);
  EXPECT_TRUE(calls.empty());

  tap({4, 4});
  // Disabling drops the tap that is still waiting, and the next tap must start a run as if nothing
  // had happened.
  filter.DisableFilter(component);
  app.StepSeconds(1);
  EXPECT_TRUE(calls.empty());
  tap({5, 5});
  app.StepSeconds(1);
  EXPECT_THAT(calls, testing::ElementsAre(Vec2(5, 5)));
}

TEST(InterfaceTouchLayer, KeepsGesturesMadeOnTheInterfaceFromTheSceneAndLayersCanBeReordered) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}, "uiCameraLayer": {}}, "children": [
      {"name": "Save", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [200, 100]}, "Image": {},
                                      "Button": {}}}]},
    {"name": "Scene", "components": {"FullScreenTouchLayer": {}, "ScreenTransformGesture": {}, "VeltoraChangeLayerOrder": {
      "frameDelay": 0, "defaultFullscreenOrder": 0}},
     "children": [{"name": "Picked", "components": {"CameraTouchLayer": {}}}]}])");
  app.Step(2);
  // A reference to the recognizer's own list, whose first entry is the front layer.
  const auto& layers = Recognizer().Layers();
  // Moved to the front at once, then the interface layer took the front at the end of its first frame.
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0]->displayName, "UiCanvasLayer : Screen");
  EXPECT_EQ(layers[1]->Name(), "Scene");
  int moves = 0;
  Object watcher;
  app.Find<ScreenTransformGesture>("Scene")->onTransformed.Add(&watcher, [&] { ++moves; });
  // The drag begins on the button, so the interface layer at the front takes it. The second drag
  // begins well away from the button, where the interface has nothing to hold on to, and reaches
  // the scene.
  user.Drag("Save", {150, 0});
  EXPECT_EQ(moves, 0);
  user.Drag(Vec2(200, 600), {150, 0});
  EXPECT_GT(moves, 0);
}

TEST(InterfaceTouchLayer, TakesTheEndUnlessForcedToTheTopAndARegisteredLayerLeavesWhileItsKeeperIsDisabled) {
  TestApp app;
  app.Load(R"([{"name": "Picked", "components": {"CameraTouchLayer": {}, "RegisterCameraTouchLayer": {}}},
    {"name": "Screen", "components": {"Canvas": {}, "uiCameraLayer": {"forceLayerAtTop": false}}}])");
  app.Step(2);
  const auto& layers = Recognizer().Layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[1]->displayName, "UiCanvasLayer : Screen") << "Added at the end of its first frame";

  const Ref<RegisterCameraTouchLayer> keeper = app.Find<RegisterCameraTouchLayer>("Picked");
  keeper->SetEnabled(false);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0]->Name(), "Screen");
  // Enabling adds the layer anew and does not remember its former place, so the two layers have
  // changed their order.
  keeper->SetEnabled(true);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[1]->Name(), "Picked") << "Back at the end";
}

TEST(InterfaceTouchLayer, CameraLayersTakeTheirPlaceAfterTheDelayAndFullScreenOnesAfterThem) {
  TestApp app;
  app.Load(R"([{"name": "Front", "components": {"FullScreenTouchLayer": {}}},
    {"name": "Scene", "components": {"FullScreenTouchLayer": {}, "VeltoraChangeLayerOrder": {
      "frameDelay": 2, "defaultStandardOrder": -1, "defaultFullscreenOrder": 0}}, "children": [{"name": "Picked", "components": {"CameraTouchLayer": {}}}]}])");
  // The names of the layers from front to back, each followed by a space.
  const auto order = [] {
    std::string names;
    for (const Ref<TouchLayer>& layer : Recognizer().Layers()) names += layer->Name() + " ";
    return names;
  };
  const std::string before = order();
  app.Step();
  EXPECT_EQ(order(), before) << "Still waiting";
  app.Step();
  // An order of -1 means the end of the list and 0 the front. Picked is sent to the end, then
  // Scene to the front, which leaves Front between them. With a delay of two frames this has
  // happened after the second step and not after the first.
  EXPECT_EQ(order(), "Scene Front Picked ")
      << "The camera layer to the end first, then the full-screen one to the front";
}

TEST(InterfaceTouchLayer, LayersAreReorderedOnTheFirstEnableOnlyUnlessAskedForEachTime) {
  for (const bool eachTime : {false, true}) {
    TestApp app;
    app.Load(fmt::format(R"([{{"name": "Front", "components": {{"FullScreenTouchLayer": {{}}}}}},
      {{"name": "Scene", "components": {{"FullScreenTouchLayer": {{}}, "VeltoraChangeLayerOrder": {{
        "frameDelay": 0, "defaultFullscreenOrder": 0, "forceOnEnable": {}}}}}}}])",
                         eachTime));
    app.Step();
    const auto& layers = Recognizer().Layers();
    ASSERT_EQ(layers.size(), 2u);
    ASSERT_EQ(layers[0]->Name(), "Scene");
    // Puts the other layer back in front, so that a renewed reordering can be told from none.
    // Adding a layer that is already in the list moves it.
    Recognizer().AddLayer(app.Find<TouchLayer>("Front"), 0);
    const Ref<VeltoraChangeLayerOrder> order = app.Find<VeltoraChangeLayerOrder>("Scene");
    order->SetEnabled(false);
    order->SetEnabled(true);
    // No frame is run after the enable: with a delay of 0 the reordering takes place within the
    // enable itself.
    EXPECT_EQ(layers[0]->Name(), eachTime ? "Scene" : "Front") << eachTime;
  }
}

}  // namespace
}  // namespace veltora
