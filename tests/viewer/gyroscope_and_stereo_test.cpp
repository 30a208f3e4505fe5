/*
 * Steps small JSON scenes and checks how the attitude of a held device turns single cameras, pairs
 * of eye cameras and a gaze cursor. The fixture installs its device before a scene is loaded; a
 * test then holds a pose, steps the app so that the components read it, and compares rotations,
 * projections or clicks. StereoView adds a two-eyed head to that fixture, while tests outside it
 * check what is seen without such a device. Poses are pitch, yaw and roll in degrees, and positive
 * pitch looks down.
 */
#include <gmock/gmock.h>

#include "engine/core/calls.h"
#include "engine/input/devices/gyroscope.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "support/test_user.h"
#include "viewer/cameras/gyroscope_look.h"
#include "viewer/cameras/stereo_view.h"

namespace veltora {
namespace {

/// A device whose attitude the test sets, given as the rotation that the scene should see.
class HeldDevice final : public Gyroscope {
 public:
  bool IsPresent() const override { return true; }
  Quat Attitude() const override { return attitude; }
  // Solves FromEuler({90, 0, 0}) * attitude * FromEuler({0, 0, 180}) = FromEuler(sceneEuler) for
  // the attitude, multiplying by the inverse of each outer rotation on its own side. Quaternion
  // products don't commute, so the order of the factors matters.
  void Hold(Vec3 sceneEuler) {
    attitude = glm::inverse(FromEuler({90, 0, 0})) * FromEuler(sceneEuler) * glm::inverse(FromEuler({0, 0, 180}));
  }
  Quat attitude{1, 0, 0, 0};
};

// Members are built before the constructor body runs, so the app exists when the device is
// installed, and each test loads its scene afterwards. The destructor puts a plain Gyroscope back,
// because the device in use outlives a test and the tests without this fixture must not see a held
// pose.
class Gyroscopes : public testing::Test {
 protected:
  Gyroscopes() {
    device->Hold({0, 0, 0});
    UseGyroscope(device);
  }
  ~Gyroscopes() override { UseGyroscope(std::make_shared<Gyroscope>()); }

  std::shared_ptr<HeldDevice> device = std::make_shared<HeldDevice>();
  TestApp app;
  TestUser user{app};
};

// Gives the size in degrees of the single turn that leads from b to a, whatever its axis, so one
// number compares whole orientations.
float Angle(Quat a, Quat b) { return glm::degrees(glm::angle(glm::normalize(a * glm::inverse(b)))); }

TEST_F(Gyroscopes, TheDeviceTurnsTheCameraAndSwitchesOffWithIt) {
  device->Hold({10, 30, 0});
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}, "GyroscopeBehaviour": {}}}])");
  app.Step();
  EXPECT_TRUE(DeviceGyroscope().IsOn());
  EXPECT_LT(Angle(app.Find("Eye")->Rotation(), FromEuler({10, 30, 0})), 0.01f);
  app.Find<GyroscopeBehaviour>("Eye")->SetEnabled(false);
  EXPECT_FALSE(DeviceGyroscope().IsOn());
}

TEST_F(Gyroscopes, EveryDeviceViewSwitchesTheSensorOnWhileEnabled) {
  for (const char* component : {"GyroscopeTouchBehaviour", "VrCamsController", "VrUiController"}) {
    app.Load(
        fmt::format(R"([{{"name": "Viewer", "components": {{"Camera": {{}}, "TransformGesture": {{}}, "{}": {{}}}}}}])",
                    component));
    app.Step();
    app.log.TakeErrors();  // The gaze has no cursor to move here.
    EXPECT_TRUE(DeviceGyroscope().IsOn()) << component;
    app.Find("Viewer")->SetActive(false);
    EXPECT_FALSE(DeviceGyroscope().IsOn()) << component;
    app.Find("Viewer")->DestroyNow();
  }
}

TEST(StereoWithoutSensor, TheHeadTurnsWithItsObjectAndLooksAhead) {
  TestApp app;
  app.Load(R"([{"name": "Head", "rotation": [0, 30, 0], "components": {"VrCamsController": {"leftCam": "#Left"}},
    "children": [{"name": "Left", "components": {"Camera": {}}}]}])");
  app.Step();
  EXPECT_LT(Angle(app.Find("Left")->Rotation(), FromEuler({0, 30, 0})), 0.01f);
}

TEST(GyroscopesWithoutSensor, LookLevelAndForwardAndCentreTheGaze) {
  TestApp app;
  app.Load(R"([{"name": "Plain", "components": {"Camera": {}, "GyroscopeBehaviour": {}}},
    {"name": "Touch", "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {},
      "GyroscopeTouchBehaviour": {}}},
    {"name": "Gaze", "components": {"VrUiController": {}}}])");
  app.Step(3);
  app.log.TakeErrors();
  for (const char* eye : {"Plain", "Touch"}) {
    EXPECT_LT(glm::distance(app.Find(eye)->Forward(), kForward), 1e-4f) << eye;
    EXPECT_LT(glm::distance(app.Find(eye)->Up(), kUp), 1e-4f) << eye;
  }
  const Ref<VrUiController> gaze = app.Find<VrUiController>("Gaze");
  gaze->UpdateRawAxis();
  EXPECT_EQ(gaze->RawAxis(), Vec2(0.5f)) << "The cursor stays in the middle of the view";
}

TEST_F(Gyroscopes, ATouchLookFacesForwardAtFirstAndTheTiltOfADragDriftsBack) {
  device->Hold({0, 90, 0});  // Pointing to the right of the scene.
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {},
    "GyroscopeTouchBehaviour": {}}}])");
  app.Step(3);
  const Ref<SceneObject> eye = app.Find("Eye");
  EXPECT_LT(glm::distance(eye->Forward(), kForward), 0.001f);

  user.Drag(Vec2(640, 200), {0, 360});  // Up by half the screen.
  // Half of the 720 pixel height turns half of a 60 degree view, 30 degrees. Dragging up looks
  // down, as though the finger pulled the scene along.
  EXPECT_NEAR(eye->Euler().x, 30, 0.5f);
  app.StepSeconds(4.5);
  // The tilt holds for 4.5 seconds after the drag and has shrunk by 5.5 seconds; the two checks
  // bracket the start of the drift.
  EXPECT_NEAR(eye->Euler().x, 30, 0.5f);
  app.StepSeconds(1);
  const float tilt = app.Find<GyroscopeTouchBehaviour>("Eye")->touchOffset.y;
  EXPECT_LT(tilt, 29);
  app.Step();
  EXPECT_NEAR(app.Find<GyroscopeTouchBehaviour>("Eye")->touchOffset.y, tilt * 0.972f, 0.01f);

  // Each 600 pixel drag is worth 50 degrees, so two ask for at least 100 and the pitch is held at
  // 90.
  user.Drag(Vec2(640, 100), {0, 600});
  user.Drag(Vec2(640, 100), {0, 600});
  EXPECT_NEAR(eye->Euler().x, 90, 0.5f);
}

TEST_F(Gyroscopes, ATouchLookDraggedOnPastStraightDownOrUpStaysThere) {
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {},
    "GyroscopeTouchBehaviour": {}}}])");
  app.Step(3);
  const Ref<SceneObject> eye = app.Find("Eye");
  // Each drag of 600 pixels tilts by 50 degrees; five of them offset the pitch by more than half a turn.
  for (const float up : {1.0f, -1.0f}) {
    app.Find<GyroscopeTouchBehaviour>("Eye")->SetEnabled(false);
    app.Find<GyroscopeTouchBehaviour>("Eye")->SetEnabled(true);
    for (int drag = 1; drag <= 5; ++drag) {
      // Starts at height 60 for up and 660 for down, which keeps the whole stroke on the screen.
      user.Drag(Vec2(640, 360 - up * 300), {0, up * 600});
      if (drag >= 2) EXPECT_NEAR(eye->Forward().y, -up, 1e-3f) << "drag " << drag << (up > 0 ? " up" : " down");
    }
  }
}

TEST_F(Gyroscopes, ASidewaysDragOffsetStaysUntilTheNextEnable) {
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {},
    "GyroscopeTouchBehaviour": {}}}])");
  app.Step(3);
  const Ref<GyroscopeTouchBehaviour> look = app.Find<GyroscopeTouchBehaviour>("Eye");
  user.Drag(Vec2(400, 360), {320, 0});  // A quarter of the width, which shows 106.7 degrees.
  const float offset = look->touchOffset.x;
  // The width shows 60 x 1280 / 720 = 106.67 degrees, and a quarter of it is 26.67. The sign is
  // negative because a finger moving right turns the camera left.
  EXPECT_NEAR(offset, -26.67f, 0.1f);
  app.StepSeconds(10);
  // Exact equality: unlike the tilt, the sideways offset doesn't drift back.
  EXPECT_EQ(look->touchOffset.x, offset);
  // The yaw may read as 333.33 instead of -26.67, and DeltaAngle brings both to the same signed
  // value.
  EXPECT_NEAR(DeltaAngle(0, app.Find("Eye")->Euler().y), offset, 0.1f) << "The scene followed the finger";
  look->SetEnabled(false);
  look->SetEnabled(true);
  EXPECT_EQ(look->touchOffset, Vec2(0));
}

/// A head at the origin with two eye cameras, on a 2400 x 1080 screen.
class StereoView : public Gyroscopes {
 protected:
  void Load(std::string_view fields = "") {
    Slot<Screen>().SetSize({2400, 1080});
    app.Load(fmt::format(R"([{{"name": "Head", "components": {{"VrCamsController": {{"leftCam": "#Left",
      "rightCam": "#Right"{}}}}}, "children": [
        {{"name": "Left", "components": {{"Camera": {{"rect": [0, 0, 0.5, 1]}}}}}},
        {{"name": "Right", "components": {{"Camera": {{"rect": [0.5, 0, 0.5, 1]}}}}}}]}}])",
                         fields));
    app.Step();
  }
  Ref<Camera> Eye(const char* name) { return app.Find<Camera>(name); }
  /// The projection the controller gave an eye.
  Mat4 Projection(const char* name) {
    return Eye(name)->customProjection.value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
  }
};

TEST_F(StereoView, TheEyesSitOnTheHeadAndMeetOnTheFocalPlane) {
  Load();
  EXPECT_LT(glm::distance(app.Find("Left")->LocalPosition(), Vec3(-0.0325f, 0.12f, 0.08f)), 1e-5f);
  EXPECT_LT(glm::distance(app.Find("Right")->LocalPosition(), Vec3(0.0325f, 0.12f, 0.08f)), 1e-5f);
  // Each frustum is shifted by 0.00975 at the near plane, whose half width is 1.111 x 0.1732.
  ASSERT_TRUE(Eye("Left")->customProjection);
  // Element [2][0] is the sideways shear of an off-centre frustum, its shift over the half width.
  // Half the eye distance, 0.0325, times a near plane of 0.3 over a focal distance of 1 gives
  // 0.00975, and 0.00975 / 0.19245 is about 0.0507. The right eye mirrors the left, hence the
  // opposite sign.
  EXPECT_NEAR(Projection("Left")[2][0], 0.00975f / (1.1111f * 0.17321f), 1e-4f);
  EXPECT_NEAR(Projection("Right")[2][0], -0.00975f / (1.1111f * 0.17321f), 1e-4f);
  const Vec3 focal(0, 0.12f, 1.08f);
  EXPECT_NEAR(Eye("Left")->WorldToViewportPoint(focal).x, 0.5f, 1e-3f);
  EXPECT_NEAR(Eye("Right")->WorldToViewportPoint(focal).x, 0.5f, 1e-3f);
  // Beyond the focal plane the lines of sight have crossed, so the left eye sees a point on the
  // middle line left of its centre.
  EXPECT_LT(Eye("Left")->WorldToViewportPoint({0, 0.12f, 5}).x, 0.5f);

  app.Find<VrCamsController>("Head")->scale3d = 10;
  app.Step();
  EXPECT_LT(glm::distance(app.Find("Left")->LocalPosition(), Vec3(-0.325f, 1.2f, 0.8f)), 1e-4f);
  EXPECT_NEAR(Projection("Left")[2][0], 0.0975f / (1.1111f * 0.17321f), 1e-3f);
  const Ref<VrCamsController> head = app.Find<VrCamsController>("Head");
  EXPECT_EQ(head->NeckToEyeDistanceVector(), Vec3(0, 0.12f, 0.08f)) << "The head's own measures, unscaled";
  EXPECT_EQ(head->NeckToLeftEyeDistanceVector(), Vec3(-0.0325f, 0.12f, 0.08f));
  EXPECT_EQ(head->NeckToRightEyeDistanceVector(), Vec3(0.0325f, 0.12f, 0.08f));

  // A field of view of nothing gives no frustum to divide by.
  app.Find<VrCamsController>("Head")->fov = 0;
  app.Step();
  EXPECT_EQ(Projection("Left"), Mat4(1));
}

TEST_F(StereoView, OnlyTheYawOfTheHeadsObjectTurnsTheViewAndTheHeadingIsTakenAtTheStart) {
  device->Hold({0, 40, 0});
  Load();
  EXPECT_LT(Angle(app.Find("Left")->Rotation(), Quat(1, 0, 0, 0)), 0.01f);
  app.Find("Head")->SetEuler({30, 90, 0});
  // The device's yaw of 40 equals the heading taken at the start and cancels, which leaves its
  // pitch of -20 to join the object's yaw of 90.
  device->Hold({-20, 40, 0});
  app.Step();
  EXPECT_LT(Angle(app.Find("Left")->Rotation(), FromEuler({-20, 90, 0})), 0.01f);
}

TEST_F(StereoView, EachWayOfCombiningTheDeviceWithTheHeadsObjectTurnsTheEyes) {
  using Mode = VrCamsController::OrientationMode;
  device->Hold({0, 40, 0});
  Load();
  const Ref<VrCamsController> head = app.Find<VrCamsController>("Head");
  app.Find("Head")->SetEuler({30, 90, 0});
  device->Hold({-20, 40, 0});  // Tilted up, still with the heading it had at the start.
  struct Case {
    Mode mode;
    bool useGyro;
    bool offsetYaw;
    Vec3 seen;
  };
  // With the start heading of 40 taken off, the device contributes pitch -20 alone; with offsetYaw
  // false its yaw of 40 shows. Local applies the device's turn within the object's, so the pitches
  // add up to 30 - 20 = 10 at yaw 90, while OnlyLocalYaw drops the object's pitch. Without the
  // gyro just the object's own rotation is left.
  for (const auto& [mode, useGyro, offsetYaw, seen] : {
           Case{Mode::Global, true, true, {-20, 0, 0}},
           Case{Mode::Global, true, false, {-20, 40, 0}},
           Case{Mode::Local, true, true, {10, 90, 0}},
           Case{Mode::OnlyLocalYaw, true, true, {-20, 90, 0}},
           Case{Mode::Local, false, true, {30, 90, 0}},
       }) {
    head->orientationMode = mode;
    head->useGyro = useGyro;
    head->offsetYawAtEnable = offsetYaw;
    app.Step();
    EXPECT_LT(Angle(app.Find("Right")->Rotation(), FromEuler(seen)), 0.01f)
        << static_cast<int>(mode) << useGyro << offsetYaw;
  }

  // The heading measured again cancels the device's turn since the start.
  head->orientationMode = Mode::Global;
  head->useGyro = true;
  // 70 less the 40 of the start leaves 30; after the reset 70 itself is the heading and leaves
  // nothing.
  device->Hold({0, 70, 0});
  app.Step();
  ASSERT_LT(Angle(app.Find("Right")->Rotation(), FromEuler({0, 30, 0})), 0.01f);
  head->ResetGyroYawOffset();
  app.Step();
  EXPECT_LT(Angle(app.Find("Right")->Rotation(), Quat(1, 0, 0, 0)), 0.01f);
}

TEST(GazeWithoutCursor, SaysSoAndClicksNothing) {
  TestApp app;
  app.Load(R"([{"name": "Gaze", "components": {"VrUiController": {}}}])");
  app.Step(2);
  // Two steps, yet the whole log is a single line: the complaint isn't repeated each frame.
  EXPECT_EQ(app.log.TakeErrors(), "[VrUiController] Gaze needs its cursor and the interface camera\n");
  const Ref<VrUiController> gaze = app.Find<VrUiController>("Gaze");
  EXPECT_TRUE(Call(*gaze, "UpdateRawAxis", {}, SpareArguments::Refuse));
  EXPECT_TRUE(Call(*gaze, "UpdateCursor", {}, SpareArguments::Refuse)) << "A hook's call finds nothing to move";
}

// Puts Go 160 units above the middle of the canvas and Cursor at the middle, so the gaze has to be
// raised to reach the button. A validationTime of 0 asks for no dwell.
void LoadGaze(TestApp& app, float validationTime = 1) {
  app.Load(fmt::format(R"([{{"name": "Eye", "components": {{"Camera": {{}}}}}},
    {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Go", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [200, 100], "at": [0, 160]}},
        "Image": {{}}, "Button": {{}}}}}},
      {{"name": "Cursor", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [20, 20]}}}}}},
      {{"name": "Dwell", "components": {{"Rectangle": {{}}, "Image": {{"fill": "Radial"}}}}}}]}},
    {{"name": "Gaze", "components": {{"VrUiController": {{"targetCursor": "#Cursor", "timeImageIndicator": "#Dwell",
      "validationTime": {}, "uiCamera": "#Eye"}}}}}}])",
                       validationTime));
}

TEST_F(Gyroscopes, AGazeRestingOnAButtonClicksItOnceADwell) {
  device->Hold({-20, 0, 0});  // Looking 20 degrees up.
  LoadGaze(app);
  app.Step();
  int clicks = 0;
  Object watcher;
  app.Find<Button>("Go")->onClick.Add(&watcher, [&] { ++clicks; });
  const Ref<VrUiController> gaze = app.Find<VrUiController>("Gaze");
  EXPECT_NEAR(gaze->RawAxis().y, 0.722f, 0.001f);
  // 0.722 x 720 is about 520, which is 160 above the middle at 360 and so the height of Go's
  // centre.
  EXPECT_NEAR(app.Find("Cursor")->Position().y, 0.722f * 720, 0.5f);
  app.StepSeconds(0.5);
  EXPECT_NEAR(app.Find<Image>("Dwell")->FillAmount(), 0.5f, 0.05f);
  EXPECT_EQ(clicks, 0);
  // The rest of 2.5 seconds is more than two dwells long, yet it gives a single click until the
  // gaze has left the button.
  app.StepSeconds(2);
  EXPECT_EQ(clicks, 1);
  device->Hold({0, 0, 0});
  app.Step();
  EXPECT_EQ(app.Find<Image>("Dwell")->FillAmount(), 0);
  device->Hold({-20, 0, 0});
  app.StepSeconds(1.2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Gyroscopes, TheGazeClicksOnlyOnceTheDwellHasPassedTheValidationTime) {
  device->Hold({-20, 0, 0});
  LoadGaze(app);
  int clicks = 0;
  Object watcher;
  app.Find<Button>("Go")->onClick.Add(&watcher, [&] { ++clicks; });
  // Quarters of a second add up without rounding in binary, so the dwell can meet the validation
  // time of 1 exactly.
  Clock().SetStep(0.25);
  const Ref<Image> dwell = app.Find<Image>("Dwell");
  // The cursor may need some frames after the load to reach the button; the loop ends at the first
  // frame that counts.
  for (int frame = 0; frame < 5 && dwell->FillAmount() == 0; ++frame) app.Step();
  ASSERT_FLOAT_EQ(dwell->FillAmount(), 0.25f);
  app.Step(3);
  // 0.25 + 3 x 0.25 = 1 fills the indicator, but the click needs more than 1 and comes at 1.25.
  EXPECT_FLOAT_EQ(dwell->FillAmount(), 1);
  EXPECT_EQ(clicks, 0) << "A dwell of exactly the validation time has not yet passed it";
  app.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(Gyroscopes, WithoutADwellTimeTheGazeClicksAButtonInTheFirstFrameItIsUnderTheCursor) {
  device->Hold({-20, 0, 0});
  LoadGaze(app, 0);
  int clicks = 0;
  Object watcher;
  app.Find<Button>("Go")->onClick.Add(&watcher, [&] { ++clicks; });
  const Ref<Image> dwell = app.Find<Image>("Dwell");
  for (int frame = 0; frame < 5 && dwell->FillAmount() == 0; ++frame) app.Step();
  // A zero time has to read as a full indicator, and the click falls in that same step.
  ASSERT_EQ(dwell->FillAmount(), 1);
  EXPECT_EQ(clicks, 1);
  app.Step(10);
  EXPECT_EQ(clicks, 1) << "Once a dwell";
}

}  // namespace
}  // namespace veltora
