/*
 * Plays simulated mouse and finger input into a small scene and checks what the gesture components
 * make of it. A fixture loads the objects with their components, and its tests aim at an object by
 * projecting its position to screen pixels, then read back position, rotation, velocity or the
 * log. The table test at the end needs no input: it builds a new app for each row and checks what
 * components report when their gesture or body is absent or of the wrong kind.
 */
#include "viewer/moving/object_gestures.h"

#include <gmock/gmock.h>

#include "engine/physics/rigid_body.h"
#include "engine/render/components/camera.h"
#include "support/test_user.h"

namespace veltora {
namespace {

class ObjectGestures : public testing::Test {
 protected:
  ObjectGestures() {
    app.Load(R"([{"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
                  "components": {"Camera": {}, "CameraTouchLayer": {}}},
      {"name": "Crate", "components": {"BoxCollider": {}, "RigidBody": {}, "TransformGesture": {}, "MoveObjectsTS": {}}},
      {"name": "Knob", "position": [3, 0, 0],
       "components": {"BoxCollider": {}, "ScreenTransformGesture": {}, "RotateObjectCamLayerSpace": {}}},
      {"name": "Slider", "position": [-3, 0, 0], "scale": 2,
       "components": {"BoxCollider": {}, "TransformGesture": {}, "MoveObjectLocalSpace": {}}},
      {"name": "Dial", "position": [0, 3, 0],
       "components": {"BoxCollider": {"size": [3, 3, 1]}, "TransformGesture": {}, "RotateObjectsTS": {}}}])");
    app.Step();
    camera = app.Find<Camera>("Camera");
  }
  // Projects at the moment of the call, so an object that has moved is hit where it stands now.
  // The depth of the projected point is dropped.
  Vec2 OnScreen(const char* name) { return Vec2(camera->WorldToScreenPoint(app.Find(name)->Position())); }

  // Has to stay above user, which is built from it: members are initialised in the order of
  // declaration.
  TestApp app;
  TestUser user{app};
  Ref<Camera> camera;
};

TEST_F(ObjectGestures, ADraggedBodyFloatsAndFallsWhenLetGoOrWhenTheDragIsSwitchedOff) {
  const Ref<SceneObject> crate = app.Find("Crate");
  const Vec2 start = OnScreen("Crate");
  user.Hover(start);
  user.MouseDown();
  for (int i = 1; i <= 5; ++i) user.Hover(start + Vec2(20.0f * i, 0));
  // The button is still down, so half a second passes with the body held, and it may sink by 0.05
  // at most. The same time after the switch-off must drop it by more than 0.5.
  app.StepSeconds(0.5);
  EXPECT_GT(crate->Position().x, 0.3f);
  EXPECT_NEAR(crate->Position().y, 0, 0.05f) << "No gravity while dragged";
  // Switched off in mid-drag, so gravity has to come back from the disable itself and not from the
  // release at the end.
  crate->Get<MoveObjectsTS>()->SetEnabled(false);
  EXPECT_TRUE(crate->Get<RigidBody>()->UseGravity());
  app.StepSeconds(0.5);
  EXPECT_LT(crate->Position().y, -0.5f);
  user.MouseUp();
}

TEST_F(ObjectGestures, ABodyLetGoKeepsATenthOfItsDragSpeedAndFalls) {
  const Ref<SceneObject> crate = app.Find("Crate");
  const Ref<RigidBody> body = crate->Get<RigidBody>();
  const Vec2 start = OnScreen("Crate");
  user.Hover(start);
  user.MouseDown();
  for (int i = 1; i <= 6; ++i) user.Hover(start + Vec2(20.0f * i, 0));
  const Vec3 dragged = body->Velocity();
  // The tolerance below scales with the speed, so at zero it would pass without any movement. A
  // drag at speed 5 must leave between 0.4 and 0.6.
  ASSERT_GT(dragged.x, 1);
  user.MouseUp();
  EXPECT_NEAR(body->Velocity().x, dragged.x * 0.1f, dragged.x * 0.02f);
  EXPECT_TRUE(body->UseGravity());
  app.StepSeconds(0.5);
  EXPECT_LT(crate->Position().y, -0.5f);
}

TEST_F(ObjectGestures, DragsTurnAnObjectAboutTheCamerasAxesAndSlideAScaledOneHalfAsFar) {
  const Ref<SceneObject> knob = app.Find("Knob");
  user.Drag(OnScreen("Knob"), {-640, 0});  // Half the screen's width.
  EXPECT_NEAR(knob->Euler().y, 90, 3);

  const Ref<SceneObject> slider = app.Find("Slider");
  const Vec2 from = OnScreen("Slider");
  user.Drag(from, {0, 100});
  // Both points are unprojected at depth 10, the distance from the camera at z -10 to the slider
  // at z 0. The slider's scale of 2 halves its way: a pointer path of 1.6 units moves it 0.8, give
  // or take 0.16.
  const float pointerMove =
      glm::distance(camera->ScreenToWorldPoint({from, 10}), camera->ScreenToWorldPoint({from + Vec2(0, 100), 10}));
  EXPECT_NEAR(slider->Position().y, pointerMove / 2, pointerMove * 0.1f);

  // A mouse drag counts as one touch, fewer than the two now required, so the position must stay
  // exactly equal.
  slider->Get<MoveObjectLocalSpace>()->touchNumberRequired = 2;
  const Vec3 before = slider->Position();
  user.Drag(OnScreen("Slider"), {0, 100});
  EXPECT_EQ(slider->Position(), before);
}

TEST_F(ObjectGestures, ATwistTurnsAnObjectAboutTheViewAndAGestureThatCannotTurnIsReported) {
  const Ref<SceneObject> dial = app.Find("Dial");
  user.Pinch(OnScreen("Dial"), 1, 40);
  const AngleAxis turn = ToAngleAxis(dial->Rotation());
  // A turn of 40 degrees about one axis equals 320 about its opposite. Taking the smaller angle,
  // and the axis without its sign, accepts both forms.
  EXPECT_NEAR(std::min(turn.angle, 360 - turn.angle), 40, 3);
  EXPECT_NEAR(std::abs(turn.axis.z), 1, 0.01f) << "About the axis the camera looks along";

  const Ref<SceneObject> latch = SceneObject::Create("Latch");
  // Restricted before RotateObjectsTS is added, since the message is expected straight from that
  // Add, with no step in between.
  latch->Add<TransformGesture>()->kinds = TransformKinds::Translation;
  latch->Add<RotateObjectsTS>();
  EXPECT_THAT(app.log.TakeErrors(), testing::StartsWith("[CameraFlyTouch] "));
}

TEST(ObjectGesturesMisconfigured, SayWhatTheyMissAndCarryOn) {
  struct Case {
    const char* components;
    const char* errors;
    bool again;  ///< Whether an enable after the first says it again.
  };
  for (const auto& [components, errors, again] : {
           Case{R"("MoveObjectsTS": {})", "Error PanGesture not found\nError Rigidbody not found\n", false},
           {R"("TransformGesture": {"kinds": "Rotation"}, "RigidBody": {}, "MoveObjectsTS": {})",
            "[CameraFlyTouch] The gesture is not set to transform\n", false},
           {R"("RotateObjectsTS": {})", "Error Gesture not found\n", false},
           {R"("TransformGesture": {"kinds": "Translation"}, "RotateObjectsTS": {})",
            "[CameraFlyTouch] The gesture is not set to rotate\n", false},
           {R"("ScreenTransformGesture": {"kinds": "Rotation"}, "RotateObjectCamLayerSpace": {})",
            "[RotateObjectCamLayerSpace] Touch gesture is not Translation\n", false},
           {R"("TransformGesture": {"kinds": "Scaling"}, "MoveObjectLocalSpace": {})",
            "[CameraFlyTouch] The gesture is not set to transform, scale or rotate\n", true},
       }) {
    TestApp app;
    // Doubled braces come out single, so the row's text ends up wrapped in one JSON object.
    app.Load(fmt::format(R"([{{"name": "Thing", "components": {{{}}}}}])", components));
    app.Step();
    EXPECT_EQ(app.log.TakeErrors(), errors) << components;
    // Enables the components a second time. The first TakeErrors emptied the log, so the next
    // reading holds this round alone: nothing where again is false, the same text once more for
    // the last row.
    app.Find("Thing")->SetActive(false);
    app.Find("Thing")->SetActive(true);
    app.Step();
    EXPECT_EQ(app.log.TakeErrors(), again ? errors : "") << components;
  }
}

}  // namespace
}  // namespace veltora
