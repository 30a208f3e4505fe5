#include <gmock/gmock.h>

#include "support/test_user.h"
#include "viewer/cameras/orbiter_path_test.h"

namespace veltora {
namespace {

class OrbitCamera : public testing::Test {
 protected:
  OrbitCamera() {
    app.Load(R"([{"name": "Target"},
      {"name": "Camera", "tag": "MainCamera", "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {},
        "OrbiterPathTest": {"target": "#Target", "currentPosition": [0, 0, 0.5], "velocityPanFactor": 0}}},
      {"name": "Screen", "components": {"Canvas": {}}, "children": [
        {"name": "Button", "components": {"Rectangle": {"pin": "LowerLeft", "size": [200, 100]}, "Image": {}, "Button": {}}}]}])");
    app.Step();
  }
  Vec3 Parameters() { return app.Find<OrbiterPathTest>("Camera")->currentPosition; }

  TestApp app;
  TestUser user{app};
  const Vec2 middle{640, 360};
};

TEST_F(OrbitCamera, DragsOrbitWithinTheLimitsExceptOverTheInterface) {
  EXPECT_NEAR(app.Find("Camera")->Position().x, 5.5f * 0.57735f, 1e-3f);
  user.Drag("Button", {60, 20});
  user.Wheel("Button", 2);
  EXPECT_EQ(Parameters(), Vec3(0, 0, 0.5f));

  user.Drag(middle, {-320, 0});
  EXPECT_NEAR(Parameters().x, 0.25f, 0.05f);  // And one frame of inertia.
  user.Drag(Vec2(640, 700), {0, -690});
  app.Step(2);
  EXPECT_FLOAT_EQ(Parameters().y, 0.495f);
}

TEST_F(OrbitCamera, PinchAndWheelChangeTheDistanceAndTheRightButtonMovesTheTarget) {
  user.Wheel(middle, 2);
  EXPECT_NEAR(Parameters().z, 0.7f, 1e-4f);
  user.Pinch(middle, 2);
  EXPECT_LT(Parameters().z, 0.5f);

  user.Drag(middle, {600, 0}, MouseButton::Right);
  EXPECT_FLOAT_EQ(app.Find("Target")->Position().z, -1);
  EXPECT_NEAR(Parameters().x, 0, 0.01f);
}

}  // namespace
}  // namespace veltora
