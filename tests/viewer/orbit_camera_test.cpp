/*
 * Plays drags, flicks, pinches and wheel turns into an orbiting camera and checks the three
 * numbers that hold its pose. In currentPosition, x is the turn and y the height angle, both with
 * 1 for 180 degrees, and z runs from 0 at the near shell to 1 at the far one. Input or a direct
 * write changes these numbers and a step places the camera by them, so tests that write them step
 * before they read the pose. Others cover moving the target, restoring a start, placing the camera
 * by an object and linking orbiters.
 */
#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/input/devices/input.h"
#include "engine/render/components/camera.h"
#include "support/test_user.h"
#include "viewer/cameras/orbiter_path_test.h"

namespace veltora {
namespace {

class OrbitCamera : public testing::Test {
 protected:
  OrbitCamera() {
    // A velocityPanFactor of 0 keeps a released drag from gliding on, so the tests can expect
    // narrow ranges. The Button gives them a spot where the interface lies over the view.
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
  // At z 0.5 the distance is midway between the shells, 1 + 0.5 * 9 = 5.5, and the camera stands
  // at 0.57735 of that, about 3.175. With no turn it sits on the x axis.
  EXPECT_NEAR(app.Find("Camera")->Position().x, 5.5f * 0.57735f, 1e-3f);
  // Both inputs begin on the button, so neither may reach the orbit, and the numbers are compared
  // exactly.
  user.Drag("Button", {60, 20});
  user.Wheel("Button", 2);
  EXPECT_EQ(Parameters(), Vec3(0, 0, 0.5f));

  // A drag to the left raises x: 320 of the 1280 pixels across are a quarter and give 0.25, or 45
  // degrees.
  user.Drag(middle, {-320, 0});
  EXPECT_NEAR(Parameters().x, 0.25f, 0.05f);  // And one frame of inertia.
  // Nearly the whole height of the view, enough to run into the limit. There y stops at 0.495, or
  // 89.1 degrees, just short of straight above the target.
  user.Drag(Vec2(640, 700), {0, -690});
  app.Step(2);
  EXPECT_FLOAT_EQ(Parameters().y, 0.495f);
}

TEST_F(OrbitCamera, ADragWhileTimeStandsStillLeavesASoundPose) {
  // While no time passes, a speed taken as distance over time would divide by zero. No infinite or
  // undefined number may get into the pose, yet the drag itself still has to count for its 0.25.
  Clock().timeScale = 0;
  user.Flick(middle, {-320, 0});
  Clock().timeScale = 1;
  app.Step(3);
  EXPECT_TRUE(std::isfinite(app.Find("Camera")->Position().x));
  EXPECT_NEAR(Parameters().x, 0.25f, 0.05f);
}

TEST_F(OrbitCamera, AFlingCutShortByADisableDoesNotCarryTheRestoredViewAway) {
  const Ref<OrbiterPathTest> orbiter = app.Find<OrbiterPathTest>("Camera");
  // Lets speed linger after the release, so that there is a glide to cut short.
  orbiter->velocityPanFactor = 0.9f;
  user.Flick(middle, {-320, 0});
  orbiter->SetEnabled(false);
  orbiter->SetEnabled(true);
  // Switching off and on brings the start view back. Speed left over from the flick would show
  // during the five steps that follow, which is why the same exact check comes again after them.
  EXPECT_EQ(Parameters(), Vec3(0, 0, 0.5f));
  app.Step(5);
  EXPECT_EQ(Parameters(), Vec3(0, 0, 0.5f));
}

TEST_F(OrbitCamera, PinchAndWheelChangeTheDistanceAndTheRightButtonMovesTheTarget) {
  // Two notches add 0.2 and take z from 0.5 to 0.7. The pinch, which spreads the fingers, then has
  // to bring the camera nearer than it was at the start.
  user.Wheel(middle, 2);
  EXPECT_NEAR(Parameters().z, 0.7f, 1e-4f);
  user.Pinch(middle, 2);
  EXPECT_LT(Parameters().z, 0.5f);

  user.Drag(middle, {600, 0}, MouseButton::Right);
  // The camera looks along negative x with positive z to its right. A drag to the right sends the
  // target to negative z, so that the scene follows the pointer, and -1 is where the target's box
  // ends.
  EXPECT_FLOAT_EQ(app.Find("Target")->Position().z, -1);
  EXPECT_NEAR(Parameters().x, 0, 0.01f);
}

TEST_F(OrbitCamera, ADragBegunWithTheRightButtonMovesTheTargetToItsLastStep) {
  user.Hover(middle);
  user.MouseDown(MouseButton::Right);
  user.Send(MouseMoved{middle + Vec2(40, 0)});
  const float moved = app.Find("Target")->Position().z;
  EXPECT_LT(moved, -0.01f);
  // Another button pressed on the way, then a last step in the frame of the release.
  user.MouseDown(MouseButton::Left);
  user.Send(MouseMoved{middle + Vec2(80, 0)});
  // Post queues the move without giving it a frame of its own, so it is handled together with the
  // release sent next.
  Input().Post(MouseMoved{middle + Vec2(120, 0)});
  user.Send(MouseButtonChanged{MouseButton::Right, false});
  user.MouseUp(MouseButton::Left);
  // The left button pressed midway must not turn the drag into an orbit: x stays exactly 0 while
  // the target goes on past where it was after the first 40 pixels.
  EXPECT_EQ(Parameters().x, 0);
  EXPECT_LT(app.Find("Target")->Position().z, moved - 0.01f);
}

TEST_F(OrbitCamera, ADragCutOffByLosingTheFocusLeavesTheCameraStill) {
  // Both passes share one app, so the second begins at the pose the first left behind. The checks
  // therefore compare with a pose taken inside the pass and not with the start.
  for (const bool alt : {true, false}) {
    SCOPED_TRACE(alt ? "two fingers" : "left button");
    user.Hover(middle);
    // With Alt held, the left button acts as a two-finger gesture.
    if (alt) user.Send(KeyChanged{Key::LeftAlt, true});
    user.MouseDown();
    user.Send(MouseMoved{middle + Vec2(10, 0)});
    user.Send(FocusLost{});
    // Lets motion still under way run out before the pose is recorded. Nothing in the loop
    // releases the button, so the lost focus alone has to end the drag.
    app.Step(3);
    const Vec3 left = Parameters();
    const Quat turn = app.Find("Camera")->Rotation();
    // Two fingers would come closer and turn.
    user.Send(MouseMoved{middle + Vec2(-30, 0)});
    user.Send(MouseMoved{middle + Vec2(-40, 20)});
    EXPECT_EQ(Parameters(), left);
    EXPECT_TRUE(app.Find("Camera")->Rotation() == turn);
  }
}

TEST_F(OrbitCamera, AViewFramedAwayFromTheMiddleMovesTheTargetWithTheFingers) {
  const Ref<Camera> camera = app.Find<Camera>("Camera");
  camera->viewCentre = {0.3f, 0.5f};
  app.Step();
  // Made at the middle of the screen, which is no longer the middle of the view. Zooming about the
  // wrong one of the two would push the target sideways.
  user.Pinch(middle, 1.5f);
  EXPECT_LT(glm::length(app.Find("Target")->Position()), 1e-4f) << "Fingers that spread in place move nothing";

  // Measures the origin of the world, which stays put, and not the target, which the drag moves. A
  // drag of 100 pixels has to carry that point 100 pixels across the screen, within 1.
  const float before = camera->WorldToScreenPoint({}).x;
  user.Drag(middle, {100, 0}, MouseButton::Right);
  app.Step();
  EXPECT_NEAR(camera->WorldToScreenPoint({}).x, before + 100, 1);
}

TEST_F(OrbitCamera, TheTurnWrapsOrStopsAtItsLimitAndAPinchInsideTheNearShellStopsThere) {
  const Ref<OrbiterPathTest> orbiter = app.Find<OrbiterPathTest>("Camera");
  // A full turn is 2, so with wrapping 1.2 becomes 1.2 - 2 = -0.8, and without it the turn stops
  // at 1.
  for (const auto& [wraps, turn] : {std::pair{true, -0.8f}, std::pair{false, 1.0f}}) {
    orbiter->continusXAxis = wraps;
    orbiter->currentPosition = {1.2f, 0, 0.5f};
    app.Step();
    EXPECT_NEAR(Parameters().x, turn, 1e-5f) << wraps;
  }
  // On the near shell the distance is 1, of which the camera again stands at 0.57735. A pinch that
  // asks for a still closer view must leave z at exactly 0 and not below.
  orbiter->currentPosition = {0, 0, 0};
  app.Step();
  EXPECT_LT(glm::distance(app.Find("Camera")->Position(), Vec3(0.57735f, 0, 0)), 1e-4f);
  EXPECT_LT(glm::distance(app.Find("Camera")->Forward(), Vec3(-1, 0, 0)), 1e-4f) << "Looking at the target";
  user.Pinch(middle, 3);
  EXPECT_EQ(Parameters().z, 0);
}

TEST_F(OrbitCamera, OnTheLevelPlaneTheTargetMovesOnlyWhereTheRayMeetsItAheadOfTheCamera) {
  const Ref<OrbiterPathTest> orbiter = app.Find<OrbiterPathTest>("Camera");
  orbiter->moveTargetProjectPlane = OrbiterPathTest::ProjectionPlane::WorldXZ;
  // Level with the target, the camera lies in the plane: no ray meets it ahead.
  for (const float up : {1.0f, -1.0f}) {
    // The middle ray runs inside the plane, and a ray tilted up or down meets it at the camera
    // itself and nowhere else. Both directions are tried, and the target must not move at all.
    user.Drag(middle, {0, up * 100}, MouseButton::Right);
    EXPECT_EQ(app.Find("Target")->Position(), Vec3(0)) << up;
  }
  // From above, a drag up brings a point of the plane nearer the camera under the middle of the view.
  orbiter->currentPosition = {0, 0.1f, 0.5f};
  // Raises the camera to 18 degrees, 0.1 of 180, before the drag begins, so that the middle ray
  // meets the plane ahead.
  app.Step();
  user.Drag(middle, {0, 300}, MouseButton::Right);
  const Vec3 moved = app.Find("Target")->Position();
  // Compared exactly, as the target may slide along the plane but not leave it. The camera looks
  // along x, so a straight drag up leaves z near 0 as well.
  EXPECT_EQ(moved.y, 0);
  EXPECT_EQ(moved.x, 1) << "Held in its box";
  EXPECT_NEAR(moved.z, 0, 1e-4f);
}

TEST_F(OrbitCamera, ANewStartKeepsTheTargetsFirstPlaceAndANeverStartedOrbitHasNoneToGoBackTo) {
  const Ref<OrbiterPathTest> orbit = app.Find<OrbiterPathTest>("Camera");
  // Moved before the new start is taken, to tell two rules apart: the restored numbers are those
  // of the new start, while the target returns to its place at the first one and not to 0.5.
  app.Find("Target")->SetPosition({0.5f, 0, 0});
  orbit->currentPosition = {0.3f, 0.1f, 0.2f};
  orbit->setStartPositionToCurrentPosition();
  orbit->currentPosition = {-0.5f, 0, 1};
  orbit->RestoreStartPosition();
  EXPECT_EQ(Parameters(), Vec3(0.3f, 0.1f, 0.2f));
  EXPECT_EQ(app.Find("Target")->Position(), Vec3(0)) << "Back where it was at the first start";

  app.Load(R"([{"name": "Other", "position": [1, 2, 3]}, {"name": "Idle", "components": {"TransformGesture": {},
    "OrbiterPathTest": {"enabled": false, "target": "#Other", "currentPosition": [0.2, 0, 0]}}}])");
  // Loaded disabled, so it has recorded no start, and restoring must change nothing. Falling back
  // on zeros would lose the 0.4 and pull the target to the origin.
  const Ref<OrbiterPathTest> idle = app.Find<OrbiterPathTest>("Idle");
  idle->currentPosition = {0.4f, 0, 0};
  idle->RestoreStartPosition();
  EXPECT_EQ(idle->currentPosition, Vec3(0.4f, 0, 0));
  EXPECT_EQ(app.Find("Other")->Position(), Vec3(1, 2, 3));
}

TEST_F(OrbitCamera, APlacementPutsTheCameraOnTheSideOfTheObjectItIsGiven) {
  app.Load(R"([{"name": "Place", "position": [3, 2, 4]}])");
  const Ref<OrbiterPathTest> orbit = app.Find<OrbiterPathTest>("Camera");
  // The target stands at the origin, so Place's coordinates are also the way to it, with a length
  // of the root of 9 + 4 + 16, or 5.385. The expected numbers are 53.13 / 180 = 0.29517, 21.8 /
  // 180 = 0.12111 and (5.385 - 1) / 9 = 0.4872.
  orbit->SetPosition(app.Find("Place"));
  // 53.13 degrees round from the left, 21.8 degrees up, 5.385 units out of the 1 to 10 between the shells.
  EXPECT_NEAR(Parameters().x, 0.29517f, 1e-4f);
  EXPECT_NEAR(Parameters().y, 0.12111f, 1e-4f);
  EXPECT_NEAR(Parameters().z, 0.48725f, 1e-4f);
  EXPECT_TRUE(app.log.Contains("[SetPosition] Place"));
  EXPECT_THAT(app.log.Text(), testing::ContainsRegex("SetPosition : 0\\.295[0-9]* / 0\\.121[0-9]* / 0\\.487"));
  app.Step();
  // Compares directions, since the distances differ: the camera stands at 0.57735 of 5.385, about
  // 3.11.
  EXPECT_LT(glm::distance(Normalized(app.Find("Camera")->Position()), Normalized(Vec3(3, 2, 4))), 1e-4f);
}

TEST(OrbitCameraDrags, OneFingerOrbitsTwoMoveTheTargetUnlessSwappedOrBarredAndThreeDoNothing) {
  enum Outcome { Orbits, Moves, Nothing };
  struct Case {
    // Spliced in behind the orbiter's last field, hence the leading comma. An empty string keeps
    // the defaults.
    const char* fields;
    int fingers;
    Outcome outcome;
  };
  // The loop takes its element type from the first row, which names Case; the rows in bare braces
  // convert to it.
  for (const auto& [fields, fingers, outcome] : {
           Case{"", 1, Orbits},
           {"", 2, Moves},
           {"", 3, Nothing},
           {R"(, "inverseRotateAndMove": true)", 1, Moves},
           {R"(, "inverseRotateAndMove": true)", 2, Orbits},
           {R"(, "allowCenterMove": false)", 2, Nothing},
       }) {
    TestApp app;
    TestUser user{app};
    app.Load(
        fmt::format(R"([{{"name": "Target"}}, {{"name": "Camera", "tag": "MainCamera", "components": {{"Camera": {{}},
      "FullScreenTouchLayer": {{}}, "TransformGesture": {{}}, "OrbiterPathTest": {{"target": "#Target",
        "currentPosition": [0, 0, 0.5], "velocityPanFactor": 0{}}}}}}}])",
                    fields));
    app.Step();
    user.Swipe(Vec2(640, 360), {-320, 0}, fingers);
    const Vec3 parameters = app.Find<OrbiterPathTest>("Camera")->currentPosition;
    const float moved = glm::length(app.Find("Target")->Position());
    // Checks both ways: a row has to show its own outcome and not the other one, so a swipe that
    // orbits and moves the target at once fails.
    EXPECT_EQ(parameters.x != 0, outcome == Orbits) << fields << " " << fingers << " " << parameters.x;
    EXPECT_EQ(moved > 0.1f, outcome == Moves) << fields << " " << fingers << " " << moved;
    EXPECT_NEAR(parameters.z, 0.5f, 1e-4f) << "Fingers moving together do not pinch";
  }
}

TEST(LinkedOrbiters, FollowTheOneTouchedLastButNotItsTargetAndAPlacementStaysWithinHalfATurn) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Target"}, {"name": "Other"}, {"name": "Below", "position": [-3, -2, 0.5]},
    {"name": "Camera", "tag": "MainCamera", "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {},
      "OrbiterPathTest": {"target": "#Target", "linkOrbiters": true}}},
    {"name": "Follower", "components": {"Camera": {"depth": -1}, "TransformGesture": {},
      "OrbiterPathTest": {"target": "#Other", "linkOrbiters": true}}},
    {"name": "Lost", "components": {"TransformGesture": {}, "OrbiterPathTest": {}}}])");
  app.Step();
  EXPECT_EQ(app.log.TakeErrors(), "[OrbiterPathTest] Lost has no target to orbit\n");
  const Ref<OrbiterPathTest> leader = app.Find<OrbiterPathTest>("Camera");
  const Ref<OrbiterPathTest> follower = app.Find<OrbiterPathTest>("Follower");

  // No velocityPanFactor is set in this scene, so the default lets the flick glide on. The
  // follower has to keep up through the glide as well, not just until the release.
  user.Flick(Vec2(640, 360), {-320, 0});
  const float flung = leader->currentPosition.x;
  EXPECT_GT(flung, 0.2f);
  app.Step(10);
  EXPECT_GT(leader->currentPosition.x, flung + 0.01f) << "Gliding on";
  EXPECT_NEAR(glm::distance(follower->currentPosition, leader->currentPosition), 0, 1e-5f);

  // Moving the target is not shared.
  user.Drag(Vec2(640, 360), {300, 0}, MouseButton::Right);
  EXPECT_GT(glm::length(app.Find("Target")->Position()), 0.1f);
  EXPECT_EQ(app.Find("Other")->Position(), Vec3(0));

  // From below the target, and more than half a turn away, the view comes round the short way and from above.
  leader->currentPosition.x = 0.9f;
  leader->SetPosition(app.Find("Below"));
  // Accepts a turn from -0.1 to 1.9, half a turn either way from 0.9. Below lies at y -2, yet the
  // height angle has to come out positive.
  EXPECT_LE(std::abs(leader->currentPosition.x - 0.9f), 1);
  EXPECT_GT(leader->currentPosition.y, 0);
  app.Find<OrbiterPathTest>("Lost")->SetPosition(app.Find("Below"));
  EXPECT_EQ(app.log.TakeErrors(), "[SetPosition] A target and a place are needed\n");
}

TEST(LinkedOrbiters, AnOrbiterUnlinkedMeanwhileStaysPutAndFollowsAgainOnceLinked) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Target"}, {"name": "Other"},
    {"name": "Camera", "tag": "MainCamera", "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {},
      "OrbiterPathTest": {"target": "#Target", "linkOrbiters": true, "velocityPanFactor": 0}}},
    {"name": "Follower", "components": {"Camera": {"depth": -1}, "TransformGesture": {},
      "OrbiterPathTest": {"target": "#Other", "linkOrbiters": true}}}])");
  app.Step();
  const Ref<OrbiterPathTest> leader = app.Find<OrbiterPathTest>("Camera");
  const Ref<OrbiterPathTest> follower = app.Find<OrbiterPathTest>("Follower");
  follower->SetLinkOrbiters(false);
  EXPECT_FALSE(follower->LinkOrbiters());
  user.Drag(Vec2(640, 360), {-320, 0});
  ASSERT_GT(leader->currentPosition.x, 0.1f);
  EXPECT_EQ(follower->currentPosition.x, 0);
  follower->SetLinkOrbiters(true);
  user.Drag(Vec2(640, 360), {-320, 0});
  // Equal although the follower sat out the first drag, so it takes over the leader's whole
  // position. Adding the change of the second drag alone would leave it one drag behind.
  EXPECT_EQ(follower->currentPosition, leader->currentPosition);
}

}  // namespace
}  // namespace veltora
