/*
 * Checks the camera controls by loading small JSON scenes, feeding them made-up fingers, mouse
 * buttons and wheel notches, stepping frames, and reading back the pose, the view or the log.
 * Tests of one touch camera share a fixture that builds the scene and keeps hold of its camera,
 * while those that run through a table of settings or need several cameras build an app of their
 * own. Input goes in through TestUser or straight into a control's methods. Many results are
 * geometric: a world point is projected back to the screen and must lie where the finger or the
 * cursor is. The pixel figures rest on a screen of 1280 by 720, and the frame counts on sixty
 * frames a second unless a test sets its own step.
 */
#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/input/devices/input.h"
#include "engine/render/components/renderer.h"
#include "engine/render/screen/screen.h"
#include "support/test_user.h"
#include "viewer/cameras/camera_2d_touch.h"
#include "viewer/cameras/camera_fly_touch.h"
#include "viewer/cameras/camera_glide.h"
#include "viewer/cameras/look_and_zoom.h"
#include "viewer/cameras/orbiter_path_test.h"

namespace veltora {
namespace {

class TouchCameras : public testing::Test {
 protected:
  // Braces doubled for fmt come out as the JSON's own, and both arguments are spliced in as raw
  // text. So pose must be empty or end in a comma, because "components" follows it directly, and
  // components must hold at least one entry, because a comma stands before it.
  void Load(std::string_view pose, std::string_view components) {
    app.Load(fmt::format(R"([{{"name": "Camera", "tag": "MainCamera", {}
                              "components": {{"FullScreenTouchLayer": {{}}, "TransformGesture": {{}}, {}}}}}])",
                         pose, components));
    app.Step();
    eye = app.Find("Camera");
    camera = eye->Get<Camera>();
  }
  // Ten up, ten back and pitched down by 45 degrees, the camera looks straight at the origin. In
  // the tests that start here, the ground point {} therefore shows in the middle of the screen.
  void LoadFlyCamera() {
    Load(R"("position": [0, 10, -10], "rotation": [45, 0, 0],)", R"("Camera": {}, "CameraFlyTouch": {})");
  }
  // Drops the depth that comes with a screen point and measures in pixels. It reads the camera
  // that Load found, so Load has to run first.
  float PixelsBetween(Vec3 point, Vec2 onScreen) {
    return glm::distance(Vec2(camera->WorldToScreenPoint(point)), onScreen);
  }

  TestApp app;
  // Built from app, so it must stay declared after it: members are initialised in the order of
  // declaration.
  TestUser user{app};
  Ref<SceneObject> eye;
  Ref<Camera> camera;
  const Vec2 middle{640, 360};
};

TEST_F(TouchCameras, FlyingKeepsTheGroundUnderTheFingerAndApproachesIt) {
  LoadFlyCamera();
  user.Wheel(middle, 1);
  // One notch covers a tenth of the way to the ground point under the cursor, here the origin, so
  // the height goes from 10 to 9 and the depth from -10 to -9.
  EXPECT_LT(glm::distance(eye->Position(), Vec3(0, 9, -9)), 0.02f);
  user.Pinch(middle, 1.5f, 30);
  // Spreading the fingers to 1.5 times their distance divides the 9 units of height by about 1.5,
  // which gives 6; the bound of 7 leaves some room.
  EXPECT_LT(eye->Position().y, 7);
  EXPECT_NEAR(eye->Euler().y, 30, 6);
  EXPECT_LT(PixelsBetween({}, middle), 10);

  // Undoes the wheel and the pinch, so that the drag is measured from a height of 10 again.
  eye->Get<CameraFlyTouch>()->RestoreStartPosition();
  user.Drag(middle, {200, -100});
  EXPECT_LT(PixelsBetween({}, middle + Vec2(200, -100)), 40);
  // A pan slides the camera level with the ground: the point follows the finger and the height
  // stays.
  EXPECT_NEAR(eye->Position().y, 10, 1e-3f);
}

TEST_F(TouchCameras, AWheelSpunHardTakesEachNotchInTurnAndNeverFliesPastThePointUnderTheCursor) {
  LoadFlyCamera();
  user.Wheel(middle, 50);
  // Fifty notches taken one by one multiply the height by 0.9 fifty times, which leaves about
  // 0.05. Taken as a single step they would be fifty tenths, five times the distance, and carry
  // the camera through the ground.
  EXPECT_NEAR(eye->Position().y, 10 * std::pow(0.9f, 50.0f), 1e-3f);
  const float near = eye->Position().y;
  user.Wheel(middle, -2.5f);
  // Part of a notch counts too. The 2.5 notches back, 0.25 of the distance in all, are split into
  // three equal steps of 0.0833, so the height grows by 1.0833 cubed, about 1.27 times.
  EXPECT_NEAR(eye->Position().y, near * std::pow(1 + 0.25f / 3, 3.0f), 1e-4f);
  EXPECT_LT(PixelsBetween({}, middle), 0.5f);
}

TEST_F(TouchCameras, FlyingOrbitsWithTheRightButtonAndLooksAroundWithTwoFingers) {
  LoadFlyCamera();
  user.Drag(middle, {320, 0}, MouseButton::Right);
  const Vec3 swung = eye->Position();
  // A quarter of the screen's width swings the camera 45 degrees round the origin, which it keeps
  // facing. That leads from (0, 10, -10) to about (7.07, 10, -7.07), hence the bound of 6 for x.
  EXPECT_NEAR(eye->Euler().y, 315, 1);
  EXPECT_GT(swung.x, 6);
  user.Swipe(Vec2(640, 50), {0, 650}, 2);
  app.Step(5);
  // The long swipe tilts the view until its pitch stops at 85. Looking turns the camera on the
  // spot, so its place must still be the one the orbit left it in.
  EXPECT_NEAR(eye->Euler().x, 85, 0.1f);
  EXPECT_LT(glm::distance(eye->Position(), swung), 1e-3f);
}

TEST_F(TouchCameras, AFlyCameraLetGoInMidDragGlidesOnLosingATenthOfItsSpeedEachFrame) {
  LoadFlyCamera();
  // Flick lets go while the pointer is still moving, which leaves a glide behind; Drag comes to
  // rest before it lifts.
  user.Flick(middle, {200, 0});
  std::vector<Vec3> steps;
  for (int frame = 0; frame < 4; ++frame) {
    const Vec3 before = eye->Position();
    app.Step();
    steps.push_back(eye->Position() - before);
  }
  ASSERT_LT(steps[0].x, -0.01f) << "The ground follows the finger to the right";
  for (std::size_t i = 1; i < steps.size(); ++i) {
    // The ratio of one frame's step to the one before shows the decay without depending on the
    // speed at release. The dot product rules out a glide that shrinks at the right rate but turns
    // back.
    EXPECT_NEAR(glm::length(steps[i]) / glm::length(steps[i - 1]), 0.9f, 1e-3f);
    EXPECT_GT(glm::dot(steps[i], steps[0]), 0);
  }
}

TEST_F(TouchCameras, WithoutTwoFingerLookTwoFingersMovingTogetherNeitherTurnNorMoveAFlyCamera) {
  LoadFlyCamera();
  eye->Get<CameraFlyTouch>()->SetAllow2fingerPan(false);
  // The same swipe tilts the view down to 85 degrees when two-finger look is on, so an unchanged
  // pose shows both that the switch works and that the fingers do not pan instead.
  user.Swipe(Vec2(640, 50), {0, 650}, 2);
  app.Step(5);
  EXPECT_NEAR(eye->Euler().x, 45, 1e-3f);
  EXPECT_LT(glm::distance(eye->Position(), Vec3(0, 10, -10)), 1e-3f);
}

TEST_F(TouchCameras, AFlyCameraDisabledInMidDragDoesNotDriftOffLater) {
  LoadFlyCamera();
  user.Hover(middle);
  user.MouseDown();
  user.Hover(middle + Vec2(50, 0));
  user.Hover(middle + Vec2(100, 0));
  // The mark on the ground, the only mesh in this scene, stands for a drag in progress. Without it
  // there would be nothing to break off, and the rest of the test would prove nothing.
  ASSERT_TRUE(FindFirst<MeshFilter>());
  eye->Get<CameraFlyTouch>()->SetEnabled(false);
  user.MouseUp();
  EXPECT_FALSE(FindFirst<MeshFilter>());
  eye->Get<CameraFlyTouch>()->SetEnabled(true);
  eye->SetPosition({5, 5, 5});
  app.Step(5);
  // Compared exactly: a speed kept from the broken-off drag, or a ground point still held, would
  // pull the camera away within these five frames.
  EXPECT_EQ(eye->Position(), Vec3(5));
}

TEST_F(TouchCameras, AFlyCameraTurnedByAControlOrbitsThePointInTheMiddleOfItsFramedView) {
  LoadFlyCamera();
  camera->viewCentre = {0.3f, 0.5f};
  const Ray axis = camera->ViewportPointToRay(camera->viewCentre);
  // Follows the ray down to height 0, where origin.y + t * direction.y = 0. The pivot is the
  // ground point that shows at viewCentre, not the one in the middle of the whole screen.
  const Vec3 pivot = axis.PointAt(-axis.origin.y / axis.direction.y);
  const Ref<CameraFlyTouch> fly = eye->Get<CameraFlyTouch>();
  for (int frame = 0; frame < 30; ++frame) {
    fly->PanAndRotate({60, 0});  // Degrees a second.
    app.Step();
  }
  // 60 degrees a second over 30 frames of a sixtieth are 30 degrees, and a positive input turns
  // the view to the left, so the yaw reads 330.
  EXPECT_NEAR(eye->Euler().y, 330, 0.5f);
  // 0.3 of 1280 is 384 and 0.5 of 720 is 360: the pivot must not have moved on the screen.
  EXPECT_LT(PixelsBetween(pivot, {384, 360}), 0.5f);
}

TEST_F(TouchCameras, AFlyCameraTurnsOrTiltsAloneOrByItsSpeedsForAStickAxis) {
  LoadFlyCamera();
  const Ref<CameraFlyTouch> fly = eye->Get<CameraFlyTouch>();
  const float frame = Clock().Delta();
  // Dividing by the frame's time cancels the scaling by time inside the method, so that one call
  // turns by a round 20 degrees.
  fly->RotateOnly(20 / frame);
  EXPECT_NEAR(eye->LocalEuler().y, 340, 1e-2f) << "Turned left";
  EXPECT_NEAR(eye->LocalEuler().x, 45, 1e-2f);
  fly->PanAndRotateNormalized(Vec2(0.5f, -1) / frame);  // 30 and 20 degrees a second for each unit.
  // 340 - 0.5 * 30 = 325 for the yaw and 45 - 1 * 20 = 25 for the pitch. The calls act at once,
  // with no frame stepped in between.
  EXPECT_NEAR(eye->LocalEuler().y, 325, 1e-2f);
  EXPECT_NEAR(eye->LocalEuler().x, 25, 1e-2f);
}

TEST_F(TouchCameras, AFlyCameraShowsAMarkMadeFromAHiddenTemplateOnTheGroundWhileTouched) {
  // The scene needs a second object, which Load cannot add, so it is loaded directly. The
  // fixture's eye and camera stay empty here, and objects are looked up by name.
  app.Load(R"([{"name": "Mark", "active": false, "components": {"MeshFilter": "@builtin/Sphere"}},
    {"name": "Camera", "position": [0, 10, -10], "rotation": [45, 0, 0], "components": {"Camera": {},
     "FullScreenTouchLayer": {}, "TransformGesture": {}, "CameraFlyTouch": {"spawnPointPrefab": "#Mark"}}}])");
  app.Step();
  user.Hover(middle);
  user.MouseDown();
  user.Hover(middle + Vec2(0, 50));
  // FindFirst passes over the inactive template, as the last check shows by finding nothing. What
  // it finds during the touch is therefore the copy.
  const Ref<MeshFilter> mark = FindFirst<MeshFilter>();
  ASSERT_TRUE(mark) << "The copy shows";
  EXPECT_LT(mark->Owner().Position().y, 0.01f);
  EXPECT_FALSE(app.Find("Mark")->IsActiveSelf()) << "The template stays hidden";
  user.MouseUp();
  EXPECT_FALSE(FindFirst<MeshFilter>());
}

TEST_F(TouchCameras, ASecondFingerInMidGestureMovesTheMarkToTheGroundUnderBothFingers) {
  LoadFlyCamera();
  eye->Get<CameraFlyTouch>()->SetAllow2fingerPan(false);  // Two fingers moving together then leave the view still.
  const auto groundUnder = [&](Vec2 pixel) {
    // Dividing by the screen's size turns pixels into the viewport's range of 0 to 1. Only a pixel
    // below the horizon gives a ground point in front of the camera.
    const Ray ray = camera->ViewportPointToRay(pixel / Vec2(Slot<Screen>().Size()));
    return ray.PointAt(-ray.origin.y / ray.direction.y);
  };
  const Vec2 first = middle + Vec2(0, 40), second{1040, 200};
  user.Send(FingerChanged{0, TouchPhase::Began, middle});
  user.Send(FingerChanged{0, TouchPhase::Moved, first});
  app.Step(20);
  const Ref<MeshFilter> mark = FindFirst<MeshFilter>();
  ASSERT_TRUE(mark);
  ASSERT_LT(glm::distance(mark->Owner().Position(), groundUnder(first)), 0.05f) << "The ground held under the finger";

  // The second finger lands, and the gesture's next step finds the ground under both.
  const Vec2 by(0, 20);
  const Vec3 still = eye->Position();
  user.Send(FingerChanged{1, TouchPhase::Began, second});
  // Posted ahead of the second finger's move, so that the two are taken together. Both fingers
  // shift by the same 20 pixels, which is neither a pinch nor a twist.
  Input().Post(FingerChanged{0, TouchPhase::Moved, first + by});
  user.Send(FingerChanged{1, TouchPhase::Moved, second + by});
  app.Step(20);
  // Halfway between (640, 400) and (1040, 200) lies (840, 300), and the shared shift lifts it to
  // (840, 320).
  const Vec3 ground = groundUnder((first + second) / 2.0f + by);
  EXPECT_LT(glm::distance(mark->Owner().Position(), ground), 0.05f);
  // Keeps the check before it from passing with a mark that never moved: the old and the new point
  // are more than 3 units apart.
  EXPECT_GT(glm::distance(ground, groundUnder(first)), 3);
  EXPECT_LT(glm::distance(eye->Position(), still), 1e-4f) << "Nothing drags the ground to the old point";
  Input().Post(FingerChanged{0, TouchPhase::Ended, first + by});
  user.Send(FingerChanged{1, TouchPhase::Ended, second + by});
}

TEST_F(TouchCameras, AFlyCameraLooksAndOrbitsWithinItsPitchLimitsReadingAPitchOf350AsMinus10) {
  LoadFlyCamera();
  const Ref<CameraFlyTouch> fly = eye->Get<CameraFlyTouch>();
  fly->SetAutoCamSpeed(false);  // 120 degrees of pitch for a drag across the whole screen.
  eye->SetLocalEuler({-10, 0, 0});
  fly->UpdateRotation({0, 0});
  // No turn in, no change out. Were the pitch taken as 350 instead of -10, it would lie above the
  // limit of 85 and be pulled down to it.
  EXPECT_NEAR(eye->LocalEuler().x, 350, 1e-3f);
  fly->UpdateRotation({0, 1});
  // -10 + 120 = 110 is held at 85. From there, two screens the other way give 85 - 240 = -155,
  // which is held at -85 and reads back as 275.
  EXPECT_NEAR(eye->LocalEuler().x, 85, 1e-3f);
  fly->UpdateRotation({0, -2});
  EXPECT_NEAR(eye->LocalEuler().x, 275, 1e-3f);
  fly->PanOnly(-60 / Clock().Delta());  // 60 degrees up in one frame: still -85.
  EXPECT_NEAR(eye->LocalEuler().x, 275, 1e-3f);
  fly->PanOnly(240 / Clock().Delta());
  // -85 + 240 = 155, held at 85 again, so turning at a given speed keeps the same limits as
  // dragging.
  EXPECT_NEAR(eye->LocalEuler().x, 85, 1e-3f);
}

TEST_F(TouchCameras, AFlyCameraNeverEnabledHasNoStartToGoBackTo) {
  Load(R"("position": [0, 10, -10],)", R"("Camera": {}, "CameraFlyTouch": {"enabled": false})");
  eye->Get<CameraFlyTouch>()->RestoreStartPosition();
  // With no start recorded, going back must leave the loaded pose as it is.
  EXPECT_EQ(eye->Position(), Vec3(0, 10, -10));
  EXPECT_FALSE(app.log.Contains("Gesture recognizer"));
  // Its first start tells the recognizer's version, once.
  for (int time = 0; time < 2; ++time) {
    eye->Get<CameraFlyTouch>()->SetEnabled(true);
    eye->Get<CameraFlyTouch>()->SetEnabled(false);
  }
  EXPECT_EQ(app.log.Count(fmt::format("Gesture recognizer {}", GestureRecognizer::kVersion)), 1);
}

// Each row gives the gesture a single kind, and the control must name just the kinds it needs and
// lacks. The fly camera needs three, so with Translation alone it reports Rotation and Scaling.
TEST(TouchCameraGestures, AGestureThatMissesATransformACameraNeedsIsReportedOnceByName) {
  struct Case {
    const char* component;
    const char* kinds;
    const char* error;
    const char* fields = "";
  };
  for (const auto& [component, kinds, error, fields] : {
           Case{"CameraFlyTouch", "Translation", "[CameraFlyTouch] The gesture is not set to Rotation, Scaling\n"},
           Case{"Camera2dTouch", "Rotation", "The gesture is not set to Translation, Scaling\n"},
           Case{"OrbiterPathTest", "Rotation", "[OrbiterPathTest] The gesture is not set to Translation, Scaling\n",
                R"("target": "#Target")"},
           Case{"CameraLookBehaviour", "Scaling", "The gesture is not set to Translation\n"},
           Case{"CameraZoomBehaviour", "Translation", "The gesture is not set to Scaling\n"},
       }) {
    TestApp app;
    app.Load(fmt::format(R"([{{"name": "Target"}}, {{"name": "Camera", "components": {{"Camera": {{}},
      "TransformGesture": {{"kinds": "{}"}}, "{}": {{{}}}}}}}])",
                         kinds, component, fields));
    app.Step();
    EXPECT_EQ(app.log.TakeErrors(), error) << component;
    // Switching the object off and on starts the control a second time. TakeErrors has emptied the
    // errors by then, so a repeated report would show up in the next check.
    app.Find("Camera")->SetActive(false);
    app.Find("Camera")->SetActive(true);
    app.Step();
    EXPECT_EQ(app.log.TakeErrors(), "") << component;
  }
}

// A notch of 1 counts as 0.1 times the speed. It is a share of the distance or size for the fly
// camera and the plan, as in 10 * (1 - 0.1) = 9 and 2 * (1 + 0.1) = 2.2. For the zoom and the
// orbit it is added, as in 60 + 0.1 * 10 = 61 and 0.5 + 0.1 = 0.6. Inverting flips the sign: 2 *
// (1 - 0.2) = 1.6 and 0.5 - 0.2 = 0.3.
TEST(TouchCameraWheel, EachCameraTakesATenthOfANotchTimesItsSpeedTurnedRoundWhenInverted) {
  struct Case {
    const char* component;
    const char* fields;
    float after;  ///< Height of a fly camera, field of view, size of a plan or distance of an orbit.
  };
  for (const auto& [component, fields, after] : {
           // The first row has to spell out Case, because the list's element type is deduced from
           // it; a bare pair of braces gives nothing to deduce from.
           Case{"CameraFlyTouch", "", 9},  // A tenth of the way down to the ground under the cursor.
           {"CameraFlyTouch", R"("invertMouseWheel": true)", 11},
           {"CameraFlyTouch", R"("invertMouseWheel": true, "mouseWheelSpeed": 2)", 12},
           {"CameraFlyTouch", R"("allowMouseWheel": false)", 10},
           {"CameraZoomBehaviour", R"("mouseSpeed": 10)", 61},
           {"CameraZoomBehaviour", R"("mouseSpeed": 10, "invertMouseWheel": true)", 59},
           {"Camera2dTouch", "", 2.2f},
           {"Camera2dTouch", R"("invertMouseWheel": true, "mouseWheelSpeed": 2)", 1.6f},
           {"OrbiterPathTest", R"("currentPosition": [0, 0, 0.5])", 0.6f},
           {"OrbiterPathTest", R"("currentPosition": [0, 0, 0.5], "invertMouseWheel": true, "mouseSpeed": 2)", 0.3f},
       }) {
    const std::string_view name = component;
    const bool plan = name == "Camera2dTouch", orbit = name == "OrbiterPathTest";
    TestApp app;
    TestUser user{app};
    // The orbit's target is added behind the row's own fields with a leading comma, so a row for
    // OrbiterPathTest must never leave its fields empty.
    app.Load(fmt::format(R"([{{"name": "Target"}}, {{"name": "Camera", "tag": "MainCamera", {}
      "components": {{"Camera": {}, "FullScreenTouchLayer": {{}}, "TransformGesture": {{}}, "{}": {{{}{}}}}}}}])",
                         name == "CameraFlyTouch" ? R"("position": [0, 10, -10], "rotation": [45, 0, 0],)" : "",
                         plan ? R"({"orthographic": true, "orthographicSize": 2})" : "{}", component, fields,
                         orbit ? R"(, "target": "#Target")" : ""));
    app.Step();
    user.Wheel(Vec2(640, 360), 1);
    const Ref<SceneObject> eye = app.Find("Camera");
    const Ref<Camera> camera = eye->Get<Camera>();
    const float seen = orbit                           ? eye->Get<OrbiterPathTest>()->currentPosition.z
                       : plan                          ? camera->orthographicSize
                       : name == "CameraZoomBehaviour" ? camera->fieldOfView
                                                       : eye->Position().y;
    EXPECT_NEAR(seen, after, 1e-3f) << component << " " << fields;
  }
}

TEST_F(TouchCameras, LookingWrapsAndStopsAtItsLimitsGlidesOnAndIsRestoredWhenDisabled) {
  Load("", R"("Camera": {}, "CameraLookBehaviour": {"currentRotation": [170, 0]})");
  const Ref<CameraLookBehaviour> look = eye->Get<CameraLookBehaviour>();
  user.Drag(middle, {-360, 120});  // 12 pixels to a degree.
  // 170 + 360 / 12 = 200. The object's yaw reads 200 while currentRotation wraps round to -160,
  // and 120 pixels upwards tilt the view by -10, which reads as 350.
  EXPECT_NEAR(eye->Euler().y, 200, 0.5f);
  EXPECT_LT(look->currentRotation.x, -150);
  EXPECT_NEAR(eye->Euler().x, 350, 0.5f);

  user.Flick(middle, {0, 300});
  // Taken after the release, so the flick's own 25 degrees are already in it and only the glide is
  // measured.
  const float released = look->currentRotation.y;
  app.Step(5);
  EXPECT_LT(look->currentRotation.y, released - 1);
  // Written past the limit from outside, the pitch is brought back to -85 by the next frame and
  // reads as 275.
  look->currentRotation.y = -90;
  app.Step();
  EXPECT_NEAR(eye->Euler().x, 275, 0.1f);
  look->SetEnabled(false);
  // Disabling goes back to the yaw the scene gave, not to the last one seen.
  EXPECT_NEAR(eye->Euler().y, 170, 0.01f);
}

TEST(LookCameraAxes, FollowTheFingerUnlessTurnedRoundAndTakeTheirSpeedsFromTheViewUnlessTold) {
  struct Case {
    const char* fields;
    Vec2 seen;  ///< Yaw and pitch after a drag of a tenth of the screen to the left and up.
  };
  for (const auto& [fields, seen] : {
           // A tenth of 60 degrees is 6, and a tenth of 60 * 16 / 9 is 10.667. The width is thus
           // the field of view scaled by the aspect, not the true horizontal angle, which would be
           // about 91.5 degrees.
           Case{"", {10.667f, -6}},  // A view 106.7 by 60 degrees.
           {R"("invertXAxis": false)", {-10.667f, -6}},
           {R"("invertYAxis": false)", {10.667f, 6}},
           {R"("autoCamSpeed": false, "panSpeed": [180, 90])", {18, -9}},
       }) {
    TestApp app;
    TestUser user{app};
    app.Load(fmt::format(R"([{{"name": "Camera", "tag": "MainCamera", "components": {{"Camera": {{}},
      "FullScreenTouchLayer": {{}}, "TransformGesture": {{}}, "CameraLookBehaviour": {{{}}}}}}}])",
                         fields));
    app.Step();
    user.Drag(Vec2(640, 360), {-128, 72});
    const Vec2 turned = app.Find<CameraLookBehaviour>("Camera")->currentRotation;
    EXPECT_LT(glm::distance(turned, seen), 0.05f) << fields << " " << turned.x << ", " << turned.y;
  }
}

TEST_F(TouchCameras, LookingStopsAtTheYawLimitWhenItDoesNotWrapAndKeepsAStartSetFromOutside) {
  Load("", R"("Camera": {}, "CameraLookBehaviour": {"currentRotation": [170, 0], "continusXAxisRotation": false})");
  const Ref<CameraLookBehaviour> look = eye->Get<CameraLookBehaviour>();
  user.Drag(middle, {-360, 0});
  // 170 + 30 would be 200. It is held at exactly 180, where a view that wraps would go on to -160.
  EXPECT_EQ(look->currentRotation.x, 180);
  EXPECT_NEAR(eye->Euler().y, 180, 0.01f);

  // As a panorama sets its view: it shows from the next frame on, and is what a disable and an enable go back to.
  look->currentRotation = {0, 20};
  look->setStartPositionToCurrentPosition();
  app.Step();
  EXPECT_LT(glm::distance(eye->LocalEuler(), Vec3(20, 0, 0)), 0.01f);
  // Turns 10 degrees away and tilts by 5, so that the disable has something to throw away.
  user.Drag(middle, {-120, 60});
  look->SetEnabled(false);
  look->SetEnabled(true);
  app.Step();
  EXPECT_EQ(look->currentRotation, Vec2(0, 20));
  EXPECT_LT(glm::distance(eye->LocalEuler(), Vec3(20, 0, 0)), 0.01f);
}

TEST_F(TouchCameras, ALookLetGoInMotionLosesATenthOfItsSpeedEachFrameUntilItStops) {
  Load("", R"("Camera": {}, "CameraLookBehaviour": {})");
  const Ref<CameraLookBehaviour> look = eye->Get<CameraLookBehaviour>();
  user.Flick(middle, {-240, 0});
  std::vector<float> steps;
  for (int frame = 0; frame < 4; ++frame) {
    const float before = look->currentRotation.x;
    app.Step();
    steps.push_back(look->currentRotation.x - before);
  }
  // The first step must be clearly more than zero, since the ratios divide by it and by the steps
  // after it.
  ASSERT_GT(steps[0], 0.1f);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] / steps[i - 1], 0.9f, 1e-3f);
}

TEST_F(TouchCameras, LookingFollowsTheFingerWithoutAFlingOfItsOwn) {
  // The glide of the sample's views, which keep less of it each frame than the 0.9 a view keeps by default.
  Load("", R"("Camera": {}, "CameraLookBehaviour": {"velocityPanFactor": 0.85})");
  const Ref<CameraLookBehaviour> look = eye->Get<CameraLookBehaviour>();
  // A pointer that jumps 60 pixels in one event and lets go at once: 5 degrees, and little glide after it.
  user.Hover(middle);
  user.MouseDown();
  user.Hover(middle + Vec2(-60, 0));
  user.MouseUp();
  app.StepSeconds(0.5);
  // The jump of 60 pixels alone gives 5 degrees. A glide starting at 5 degrees a frame and keeping
  // 0.85 of it would add about 28 more, so staying below 10 shows that one sudden event does not
  // set the full speed.
  EXPECT_GT(look->currentRotation.x, 5);
  EXPECT_LT(look->currentRotation.x, 10);
  // A finger that rests before it lifts leaves the view where it is.
  user.Drag(middle, {-120, 0});
  const float rested = look->currentRotation.x;
  app.Step(10);
  EXPECT_EQ(look->currentRotation.x, rested);
}

TEST_F(TouchCameras, ADragWhileTimeStandsStillLeavesASoundPose) {
  Load("", R"("Camera": {}, "CameraLookBehaviour": {})");
  // With a time scale of 0 a frame lasts no time, and a speed taken as distance over time would be
  // infinite or not a number and spoil the pose for good. The pan itself still counts: 360 / 12 =
  // 30 degrees.
  Clock().timeScale = 0;
  user.Flick(middle, {-360, 0});
  Clock().timeScale = 1;
  app.Step(3);
  EXPECT_NEAR(eye->Euler().y, 30, 0.5f);
}

TEST_F(TouchCameras, APlanPannedWhileTimeStandsStillKeepsASoundPlace) {
  Load(
      "",
      R"("Camera": {"orthographic": true, "orthographicSize": 2}, "Camera2dTouch": {"minTouchNumber": 1, "clampedPosition": false})");
  Clock().timeScale = 0;
  // The view is 4 units high over 720 pixels, so 300 pixels are 1.67 units. Clamping is off
  // because a view of this size would otherwise be drawn back to 1.44.
  user.Flick(Vec2(400, 360), {-300, 0});
  Clock().timeScale = 1;
  app.Step(3);
  EXPECT_TRUE(std::isfinite(eye->Position().x));
  EXPECT_GT(eye->Position().x, 1);
}

TEST_F(TouchCameras, ZoomingStaysInItsRange) {
  Load("", R"("Camera": {}, "CameraZoomBehaviour": {"zoomSpeed": 1, "mouseSpeed": 10})");
  const Ref<CameraZoomBehaviour> zoom = eye->Get<CameraZoomBehaviour>();
  user.Wheel(middle, 3);
  // 60 + 3 * 0.1 * 10 = 63. The wide pinch after it narrows the view as far as the range allows,
  // to 45.
  EXPECT_NEAR(camera->fieldOfView, 63, 1e-3f);
  user.Pinch(middle, 3);
  EXPECT_EQ(camera->fieldOfView, 45);
  zoom->RestoreStartPosition(120);
  EXPECT_EQ(camera->fieldOfView, 120);
  user.Wheel(middle, 1);
  EXPECT_EQ(camera->fieldOfView, 90) << "Set outside its range, the next step brings it back";
  zoom->RestoreStartPosition(120);
  zoom->zoomRange = {30, 50};
  zoom->SetEnabled(false);
  user.Wheel(middle, -3);
  // The view ends at the top of the new range. A wheel still listened to would take 3 * 0.1 * 10
  // off it and leave 47.
  EXPECT_EQ(camera->fieldOfView, 50);
  // Switching the wheel off before a disable still lets go of it.
  zoom->SetEnabled(true);
  zoom->allowMouseWheel = false;
  zoom->SetEnabled(false);
  zoom->allowMouseWheel = true;
  user.Wheel(middle, -3);
  EXPECT_EQ(camera->fieldOfView, 50);
  // Without a speed, as authored by default, any pinch goes to the narrowest view.
  zoom->zoomSpeed = 0;
  zoom->SetEnabled(true);
  user.Pinch(middle, 0.8f);
  EXPECT_EQ(camera->fieldOfView, 30);
}

TEST_F(TouchCameras, AZoomGoesBackToSixtyDegreesBeforeItFirstStartsAndLaterToTheViewItWasGiven) {
  Load("", R"("Camera": {"fieldOfView": 80}, "CameraZoomBehaviour": {"enabled": false})");
  const Ref<CameraZoomBehaviour> zoom = eye->Get<CameraZoomBehaviour>();
  zoom->RestoreStartPosition();
  // Before the first enable no view has been recorded, so the fallback is 60 and not the 80 the
  // camera happens to have.
  EXPECT_EQ(camera->fieldOfView, 60);
  zoom->zoomRange = {70, 90};
  zoom->RestoreStartPosition();
  EXPECT_EQ(camera->fieldOfView, 70) << "Held in the range";
  camera->fieldOfView = 85;
  zoom->SetEnabled(true);  // Takes 85 as its start.
  camera->fieldOfView = 75;
  zoom->RestoreStartPosition();
  EXPECT_EQ(camera->fieldOfView, 85);
  camera->fieldOfView = 72;
  // Replaces the 85 taken on enabling by the present 72, which the last check finds again.
  zoom->setStartPositionToCurrentPosition();
  zoom->RestoreStartPosition(88);
  EXPECT_EQ(camera->fieldOfView, 88);
  zoom->RestoreStartPosition();
  EXPECT_EQ(camera->fieldOfView, 72) << "Setting a view leaves the start alone";
}

TEST_F(TouchCameras, APlanZoomsAboutTheCursorPansWithTwoFingersAndSpringsBack) {
  Load("", R"("Camera": {"orthographic": true, "orthographicSize": 2}, "Camera2dTouch": {"clampedExtend": [10, 100]})");
  user.Swipe(middle, {180, 0});
  EXPECT_EQ(eye->Position(), Vec3(0));

  const Vec2 cursor{800, 500};
  // An orthographic view projects along parallel lines, so the depth of 1 has no effect on the x
  // and y under the cursor.
  const Vec3 under = camera->ScreenToWorldPoint({cursor, 1});
  user.Wheel(cursor, -1);
  EXPECT_NEAR(camera->orthographicSize, 1.8f, 1e-4f);
  EXPECT_LT(PixelsBetween(under, cursor), 0.5f);

  user.Swipe(Vec2(100, 360), {1000, 0}, 2);
  // At 3.6 units over 720 pixels, 1000 pixels are 5 units. The view may be dragged well past its
  // stop and is drawn back only afterwards.
  EXPECT_LT(eye->Position().x, -2.5f);
  app.Step(90);
  // The area runs from -5 to 5 and half of the view is 1.8 * 16 / 9 = 3.2, so the middle stops at
  // -1.8.
  EXPECT_NEAR(eye->Position().x, -5 + 3.2f, 0.01f);  // The view is 6.4 wide.
}

TEST_F(TouchCameras, APlanGlidesOnInsideItsAreaAndSpringsBackOnlyWhenClampedAndOutByAThousandth) {
  Load("", R"("Camera": {"orthographic": true, "orthographicSize": 2}, "Camera2dTouch": {"minTouchNumber": 1})");
  user.Flick(middle, {-100, 0});
  std::vector<float> steps;
  for (int frame = 0; frame < 4; ++frame) {
    const float before = eye->Position().x;
    app.Step();
    steps.push_back(eye->Position().x - before);
  }
  ASSERT_GT(steps[0], 0.001f) << "It glides on to the right, with the pan";
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] / steps[i - 1], 0.9f, 1e-3f);
  // Lets the glide die out, so that it cannot disturb the exact positions set next.
  app.Step(200);

  // The view's middle may lie within 5 - 3.5556 of the area's.
  eye->SetPosition({1.4448f, 0, 0});
  app.Step(10);
  // The stop is at 1.4444, so 1.4448 is only 0.0004 out and must not be touched, while 1.45 is
  // 0.0056 out and does spring back. It may come to rest anywhere within a thousandth of the stop,
  // hence the two bounds for it.
  EXPECT_EQ(eye->Position().x, 1.4448f) << "Less than a thousandth out is let be";
  eye->SetPosition({1.45f, 0, 0});
  app.Step(30);
  EXPECT_LT(eye->Position().x, 1.4455f);
  EXPECT_GT(eye->Position().x, 1.4444f);
  eye->Get<Camera2dTouch>()->clampedPosition = false;
  eye->SetPosition({4, 0, 0});
  app.Step(30);
  EXPECT_EQ(eye->Position().x, 4);
}

TEST_F(TouchCameras, APlanNamesEachHandlerAsItRunsAndTurnsOnlyIfTurningWasOnWhenEnabled) {
  Load("", R"("Camera": {"orthographic": true, "orthographicSize": 2}, "Camera2dTouch": {})");
  const Ref<Camera2dTouch> plan = eye->Get<Camera2dTouch>();
  user.Pinch(middle, 1, 30);
  const float turned = eye->Euler().z;
  // DeltaAngle takes the shortest way round, so a yaw or roll that reads 330 counts as 30 degrees
  // and not as 330.
  EXPECT_GT(std::abs(DeltaAngle(0, turned)), 20);
  EXPECT_THAT(app.log.Text(), testing::HasSubstr("HandlePanned\nHandleRotated\nHandleScaled"));

  plan->enableRotate = false;
  user.Pinch(middle, 1, 30);
  // enableRotate takes effect when the control is enabled, so changing it on a running one does
  // nothing until it is switched off and on.
  EXPECT_GT(std::abs(DeltaAngle(turned, eye->Euler().z)), 20) << "Still turning until enabled again";
  plan->SetEnabled(false);
  plan->SetEnabled(true);
  const float kept = eye->Euler().z;
  user.Pinch(middle, 1, 30);
  EXPECT_NEAR(DeltaAngle(kept, eye->Euler().z), 0, 1e-3f);
  // HandleScaled follows HandlePanned directly only if no turn was handled between them, so the
  // lines logged by the first pinch cannot satisfy this.
  EXPECT_THAT(app.log.Text(), testing::HasSubstr("HandlePanned\nHandleScaled"));
}

TEST_F(TouchCameras, APlanLetGoOutsideItsAreaHeadsStraightBackAfterAPanCutsASpringShort) {
  Load("", R"("Camera": {"orthographic": true, "orthographicSize": 2}, "Camera2dTouch": {"clampedExtend": [10, 100]})");
  eye->SetPosition({-6, 0, 0});  // Left of the area, which holds the view's middle within 1.44 of 0.
  app.Step(3);
  ASSERT_GT(eye->Position().x, -6) << "It springs back to the right";
  user.Hover(Vec2(1260, 360));
  user.MouseDown(MouseButton::Right);
  // Twelve moves of 100 pixels, at 180 pixels to a unit, carry the view 6.67 units to the right.
  // Together with what the spring has covered from -6, this takes it past the stop at 1.44 on the
  // other side.
  for (int step = 1; step <= 12; ++step) user.Send(MouseMoved{Vec2(1260 - 100 * step, 360)});
  const float letGo = eye->Position().x;
  ASSERT_GT(letGo, 1.5f) << "The pan crossed the area and left it on the right";
  user.MouseUp(MouseButton::Right);
  EXPECT_LT(eye->Position().x, letGo) << "It heads back at once rather than on with the old spring's speed";
  app.Step(90);
  EXPECT_NEAR(eye->Position().x, 5 - 3.556f, 0.01f);
}

TEST_F(TouchCameras, APlanPannedOrTurnedByAControlMovesAgainstTheDeltaAndTurnsTheOtherWay) {
  Load("", R"("Camera": {"orthographic": true, "orthographicSize": 2}, "Camera2dTouch": {"clampedPosition": false})");
  const Ref<Camera2dTouch> plan = eye->Get<Camera2dTouch>();
  plan->UpdatePosition({0.25f, -0.5f});  // The view is 7.111 by 4.
  // A quarter of 7.111 is 1.7778 and half of 4 is 2. Both change sign, so that what is shown
  // follows the delta while the camera goes the other way.
  EXPECT_LT(glm::distance(eye->LocalPosition(), Vec3(-1.7778f, 2, 0)), 1e-3f);
  plan->UpdateRotation(30);
  EXPECT_NEAR(eye->Euler().z, 330, 1e-3f);
  plan->UpdatePosition({0.25f, 0});  // Along the turned view.
  const Vec3 along = eye->LocalPosition() - Vec3(-1.7778f, 2, 0);
  // Along axes turned by 330 degrees the same shift would be about (-1.54, 0.89), so a y of 0
  // shows that the turn is left out of it.
  EXPECT_LT(glm::distance(along, Vec3(-1.7778f, 0, 0)), 1e-3f) << "The pan is in the parent's axes";
}

TEST_F(TouchCameras, APlanWiderThanItsAreaIsHeldAtItsMiddleAndZoomsAtItsLimitsByShiftingOnly) {
  Load("", R"("Camera": {"orthographic": true, "orthographicSize": 10}, "Camera2dTouch": {})");
  eye->SetPosition({3, 2, 0});
  app.Step(90);
  EXPECT_LT(glm::length(eye->Position()), 0.01f) << "A view 35.6 by 20 in an area of 10 by 10";

  const Ref<Camera2dTouch> plan = eye->Get<Camera2dTouch>();
  plan->clampedPosition = false;
  camera->orthographicSize = 1;
  // Half of the way to a point a quarter of the view (3.556 wide) right of the middle, at the smallest size.
  const Vec3 start = eye->Position();
  plan->UpdateZoom(0.5f, {0.25f, 0});
  EXPECT_EQ(camera->orthographicSize, 1);
  // The point lies 0.25 * 3.556 = 0.889 from the middle, and a factor of 0.5 covers half of that,
  // 0.4444. The size is already at its lower limit, but the shift still happens.
  EXPECT_NEAR(eye->Position().x - start.x, 0.4444f, 1e-4f);
  plan->UpdateZoom(2, {0, 0.5f});
  EXPECT_EQ(camera->orthographicSize, 2);
  // Zooming out by 2 moves away from the point by its own distance: 0.5 * 2 * (1 - 2) = -1, worked
  // out with the height of 2 that the view had before the zoom.
  EXPECT_NEAR(eye->Position().y - start.y, -1, 1e-4f);
}

TEST_F(TouchCameras, ANarrowScreenShowsAsMuchFromLeftToRightAsASquareOne) {
  Load("", R"("Camera": {"fieldOfView": 90}, "KeepViewWidth": {})");
  EXPECT_NEAR(camera->fieldOfView, 90, 1e-3f);
  Slot<Screen>().SetSize({400, 800});
  app.Step();
  // At 90 degrees the point (1, 0, 1) lies on the right edge of a square view. On a screen half as
  // wide as high it must still do so, at x 400 and half the height.
  EXPECT_LT(PixelsBetween({1, 0, 1}, {400, 400}), 0.5f);
}

TEST(KeepViewWidth, FramesTheViewInTheFreePartOfTheScreen) {
  TestApp app;
  app.Load(R"([{"name": "Camera", "position": [0, 0, -4],
                 "components": {"Camera": {"fieldOfView": 90}, "KeepViewWidth": {"narrowestAspect": 1.5, "area": "#Free", "covers": ["#Card"]}}},
               {"name": "Screen", "components": {"Canvas": {}},
                "children": [{"name": "Free", "components": {"Rectangle": {"margins": [0, 0, 0, 500]}}},
                             {"name": "Card", "active": false,
                              "components": {"Rectangle": {"pin": "UpperLeft", "at": [0, 0], "size": [188, 1000]}}}]}])");
  const Ref<Camera> camera = app.Find<Camera>("Camera");
  const auto at = [&](Vec3 point) { return Vec2(camera->WorldToScreenPoint(point)); };
  // Tall, the free part shows one and a half times the authored height across; wide, the authored height.
  Slot<Screen>().SetSize({800, 1280});
  app.Step();
  // The lower 500 pixels are taken, so the free part runs from 500 to 1280 and its middle is at
  // 890.
  EXPECT_LT(glm::distance(at({}), Vec2(400, 890)), 0.5f);
  // From 4 units away at 90 degrees the authored view reaches 4 units up and down. One and a half
  // times that is 6, which meets the right edge.
  EXPECT_NEAR(at({6, 0, 0}).x, 800, 0.5f);
  Slot<Screen>().SetSize({1280, 1100});
  app.Step();
  // The free part is now 1280 by 600, wider than 1.5 to 1, so the height decides: 8 units fill the
  // 600 pixels from 500 to 1100, around 800.
  EXPECT_LT(glm::distance(at({}), Vec2(640, 800)), 0.5f);
  EXPECT_NEAR(at({0, 4, 0}).y, 1100, 0.5f);
  EXPECT_NEAR(at({0, -4, 0}).y, 500, 0.5f);

  // A card over the left of the free part moves the view beside it, smoothly, and back when it goes.
  app.Find("Card")->SetActive(true);
  app.StepSeconds(0.2);
  EXPECT_GT(at({}).x, 660);
  EXPECT_LT(at({}).x, 720);
  app.StepSeconds(0.3);
  // 740 is the middle of 200 to 1280, so the view keeps 12 pixels clear of the card's 188. What is
  // left is still wider than 1.5 to 1, so the scale does not change.
  EXPECT_LT(glm::distance(at({}), Vec2(740, 800)), 1);
  app.Find("Card")->SetActive(false);
  app.StepSeconds(1);
  EXPECT_LT(glm::distance(at({}), Vec2(640, 800)), 1);
}

TEST(CameraGlide, SwingsToItsTargetThenRunsItsActionsAndGivesTheViewBackWhenCutShort) {
  TestApp app;
  app.Load(R"([{"name": "Off", "components": {"Camera": {"enabled": false}, "CameraItem": {}}},
    {"name": "Front", "position": [0, 0, -4], "components": {"Camera": {}, "CameraItem": {}}},
    {"name": "Side", "active": false, "position": [4, 0, 0], "components": {"Camera": {"fieldOfView": 30}, "CameraItem": {}}},
    {"name": "Spare", "active": false, "components": {"Camera": {}}},
    {"name": "Glide", "components": {"CameraLerpBehaviour": {"cameraTarget": "#Side", "lerpCamera": "#Spare", "cameraMask": 5,
      "actionsWhenDone": [{"actionType": "DisableObject", "targetTransform": "#Front"},
                          {"actionType": "EnableObject", "targetTransform": "#Side"}]}}}])");
  const Ref<CameraLerpBehaviour> glide = app.Find<CameraLerpBehaviour>("Glide");
  const Ref<Camera> spare = glide->lerpCamera;
  glide->DoLerp();
  app.Step(30);
  // In flight no item is live: the front view is switched off, and the spare camera that shows
  // instead carries no CameraItem.
  EXPECT_FALSE(CameraItem::CurrentActive());
  // Halfway round the arc of radius 4 from (0, 0, -4) to (4, 0, 0), where a straight line would
  // pass (2, 0, -2). The field of view is then midway between 60 and 30.
  EXPECT_LT(glm::distance(spare->Owner().Position(), Vec3(2.83f, 0, -2.83f)), 0.15f);
  EXPECT_NEAR(spare->fieldOfView, 45, 1);
  EXPECT_EQ(spare->cullingMask, 5);

  glide->SetEnabled(false);
  EXPECT_EQ(CameraItem::CurrentActive()->Name(), "Front");
  glide->SetEnabled(true);
  glide->DoLerp();
  // The flight lasts a second, 60 frames, and the two extra ones leave room for its end and the
  // actions.
  app.Step(62);
  EXPECT_EQ(CameraItem::CurrentActive()->Name(), "Side");
  EXPECT_FALSE(spare->Owner().IsActiveSelf());

  // Without a spare camera there is no flight, but the actions still run.
  glide->lerpCamera = nullptr;
  app.Find("Front")->SetActive(true);
  glide->DoLerp();
  EXPECT_EQ(app.log.TakeErrors(), "[CameraLerpBehaviour] Glide needs a camera to reach and a spare one to fly\n");
  // The actions have run inside DoLerp itself, with no frame stepped since.
  EXPECT_FALSE(app.Find("Front")->IsActiveSelf());
  glide->lerpCamera = spare;

  glide->DoLerp();
  app.Step(5);
  // Both the view being flown to and the control flying there vanish in mid-flight. The spare
  // camera must still be switched off, or it would go on showing.
  glide->cameraTarget->Owner().Destroy();
  glide->Owner().Destroy();
  app.Step(2);
  EXPECT_FALSE(spare->Owner().IsActiveSelf());
}

TEST(CameraRegistry, TheLiveCameraIsTheFirstShowingOneInTheOrderOfEnablingAndAnItemEnabledAgainComesLast) {
  TestApp app;
  app.Load(R"([{"name": "A", "components": {"Camera": {}, "CameraItem": {}}},
               {"name": "B", "components": {"Camera": {}, "CameraItem": {}}}])");
  app.Step();
  EXPECT_EQ(CameraItem::CurrentActive()->Name(), "A");
  const Ref<CameraItem> first = app.Find<CameraItem>("A");
  // Disabling takes the item out of the order and enabling appends it, so B now comes before A
  // although both cameras show.
  first->SetEnabled(false);
  first->SetEnabled(true);
  EXPECT_EQ(CameraItem::CurrentActive()->Name(), "B");
  app.Find<Camera>("B")->SetEnabled(false);
  EXPECT_EQ(CameraItem::CurrentActive()->Name(), "A");
  app.Find("A")->SetActive(false);
  // B is still in the order, but its camera was disabled above, so nothing is left to be live.
  EXPECT_FALSE(CameraItem::CurrentActive());
}

TEST(CameraGlide, StepsEachFrameBeforeItsTimeIsUpAndEasesTheFieldOfView) {
  TestApp app;
  app.Load(
      R"([{"name": "Front", "position": [0, 0, -4], "components": {"Camera": {"fieldOfView": 60}, "CameraItem": {}}},
    {"name": "Side", "active": false, "position": [4, 0, 0], "components": {"Camera": {"fieldOfView": 30}, "CameraItem": {}}},
    {"name": "Spare", "active": false, "components": {"Camera": {}}},
    {"name": "Glide", "components": {"CameraLerpBehaviour": {"cameraTarget": "#Side", "lerpCamera": "#Spare"}}}])");
  app.Step();
  Clock().SetStep(0.3);
  const Ref<CameraLerpBehaviour> glide = app.Find<CameraLerpBehaviour>("Glide");
  const Ref<Camera> spare = glide->lerpCamera;
  glide->DoLerp();
  // At 0, 0.3, 0.6 and 0.9 of the way, eased in and out; none at the end.
  std::vector<float> seen{spare->fieldOfView};
  for (int frame = 0; frame < 3; ++frame) {
    app.Step();
    seen.push_back(spare->fieldOfView);
  }
  // The share t is eased as t * t * (3 - 2 * t): at 0.3 this is 0.216, and 60 - 30 * 0.216 =
  // 53.52. The first value is read before any frame, so DoLerp itself has to place the spare
  // camera.
  EXPECT_THAT(seen, testing::Pointwise(testing::FloatNear(0.01f), std::vector{60.0f, 53.52f, 40.56f, 30.84f}));
  EXPECT_TRUE(spare->Owner().IsActiveSelf());
  // The fourth step reaches 1.2 seconds, past the end. With no actions to switch to the side view,
  // the front one is live again.
  app.Step();
  EXPECT_FALSE(spare->Owner().IsActiveSelf());
  EXPECT_EQ(CameraItem::CurrentActive()->Name(), "Front");
  EXPECT_FALSE(app.Find("Side")->IsActiveSelf());
}

TEST(CameraGlide, FollowsATargetThatMovesMeanwhile) {
  TestApp app;
  app.Load(
      R"([{"name": "Front", "position": [0, 0, -4], "components": {"Camera": {}, "CameraItem": {}}},
    {"name": "Side", "active": false, "position": [4, 0, 0], "components": {"Camera": {}, "CameraItem": {}}},
    {"name": "Spare", "active": false, "components": {"Camera": {}}},
    {"name": "Glide", "components": {"CameraLerpBehaviour": {"cameraTarget": "#Side", "lerpCamera": "#Spare"}}}])");
  app.Step();
  Clock().SetStep(0.25);
  const Ref<CameraLerpBehaviour> glide = app.Find<CameraLerpBehaviour>("Glide");
  glide->DoLerp();
  app.Step();
  app.Find("Side")->SetPosition({-4, 0, 0});
  app.Step();
  // Half of the way round from (0, 0, -4) to where the target is now, on the sphere of radius 4.
  EXPECT_LT(glm::distance(glide->lerpCamera->Owner().Position(), Vec3(-2.8284f, 0, -2.8284f)), 1e-3f);
}

TEST(CameraGlide, WithoutALiveCameraSaysSoAndStillRunsItsActions) {
  TestApp app;
  app.Load(R"([{"name": "Side", "active": false, "components": {"Camera": {}, "CameraItem": {}}},
    {"name": "Spare", "active": false, "components": {"Camera": {}}},
    {"name": "Glide", "components": {"CameraLerpBehaviour": {"cameraTarget": "#Side", "lerpCamera": "#Spare",
      "actionsWhenDone": [{"actionType": "EnableObject", "targetTransform": "#Side"}]}}}])");
  app.Step();
  app.Find<CameraLerpBehaviour>("Glide")->DoLerp();
  // The side view is inactive, so there is nothing to start from. DoLerp reports it and runs the
  // actions at once, without switching on the spare camera.
  EXPECT_TRUE(app.log.Contains("No camera to lerp from"));
  EXPECT_TRUE(app.Find("Side")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Spare")->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
