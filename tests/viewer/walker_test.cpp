/*
 * Drives a walking and a flying camera through simulated fingers and mouse, then checks where the
 * body, eye and head end up. The Walker fixture loads one rig, steps the app and hands out the
 * body and its walker; input goes in through `user`, frames pass through `app`, and results are
 * read from the scene objects. A pressed finger stays down between calls, so a test has to lift it
 * itself. The fly camera and the cases with a part left out build scenes of their own. Expected
 * errors are taken from the app's log and compared word for word.
 */
#include <gmock/gmock.h>

#include "engine/core/calls.h"
#include "engine/core/clock.h"
#include "engine/input/devices/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/playback/audio_source.h"
#include "engine/render/components/renderer.h"
#include "support/sounds.h"
#include "support/test_user.h"
#include "viewer/cameras/camera_fly_touch.h"
#include "viewer/cameras/camera_touch_walker.h"
#include "viewer/cameras/head_bob.h"

namespace veltora {
namespace {

constexpr std::string_view kRig = R"(
  {"name": "Floor", "position": [0, -0.5, 0], "components": {"BoxCollider": {"size": [40, 1, 40]}}},
  {"name": "Body", "position": [0, 0.92, 0],
   "components": {"CharacterController": {"radius": 0.3, "height": 1.8}, "FullScreenTouchLayer": {},
                  "TransformGesture": {}, "CameraTouchWalker": {"cameraWalker": "#Eye"},
                  "FirstPersonHeadBobMod": {"head": "#Head"}},
   "children": [{"name": "Head", "position": [0, 0.7, 0],
                 "children": [{"name": "Eye", "tag": "MainCamera", "components": {"Camera": {}}}]}]})";

// Screen distances in these tests are fractions of 1280 by 720 pixels, with y growing upwards: 72
// pixels up or 128 to the side is a tenth of the screen.
class Walker : public testing::Test {
 protected:
  // The extra objects are pasted into the same JSON array after the rig, so a non-empty `more` has
  // to begin with a comma. The references are looked up only after the first two frames.
  void Load(std::string_view more = "") {
    app.Load(fmt::format("[{}{}]", kRig, more));
    app.Step(2);
    body = app.Find("Body");
    walker = body->Get<CameraTouchWalker>();
  }
  /// Presses a finger in the middle, moves it by `by` pixels and holds it there.
  void Press(Vec2 by) {
    user.Send(FingerChanged{0, TouchPhase::Began, middle});
    // The finger gets there in four equal moves, at a quarter, a half, three quarters and the
    // whole of `by`, as a real drag would, and is then left down.
    for (int i = 1; i <= 4; ++i) user.Send(FingerChanged{0, TouchPhase::Moved, middle + by * (i / 4.0f)});
  }
  // The lift is reported at the middle, wherever the finger was held. Only finger 0 is released,
  // the one Press puts down.
  void Lift() { user.Send(FingerChanged{0, TouchPhase::Ended, middle}); }

  TestApp app;
  TestUser user{app};
  Ref<SceneObject> body;
  Ref<CameraTouchWalker> walker;
  const Vec2 middle{640, 360};
};

TEST_F(Walker, AHeldFingerWalksOnAtASpeedFromItsOffsetAndStopsWhenLifted) {
  Load();
  Press({0, 72});  // A tenth of the screen up: 3 units a second.
  const float before = body->Position().z;
  // No input arrives during this second, so the whole distance comes from the held offset and not
  // from finger movement.
  app.StepSeconds(1);
  EXPECT_NEAR(body->Position().z - before, 3, 0.2f);
  EXPECT_NEAR(body->Position().y, 0.92f, 0.02f) << "It keeps to the floor";
  Lift();
  const Vec3 stopped = body->Position();
  app.StepSeconds(0.5);
  EXPECT_LT(glm::distance(body->Position(), stopped), 1e-3f);
  EXPECT_TRUE(walker->IsGrounded());
}

TEST_F(Walker, AFingerHeldToTheSideTurnsTheBodyAtItsTurnRateWithoutWalking) {
  Load();
  Press({128, 0});  // A tenth of the screen to the right: 1 degree a second, clockwise seen from above.
  app.StepSeconds(1);
  EXPECT_NEAR(DeltaAngle(0, body->Euler().y), 1, 0.1f);
  EXPECT_LT(glm::length(Vec2(body->Position().x, body->Position().z)), 1e-3f);
  // The offset is still a tenth of the screen, so a speed of 50 gives 5 degrees in the next
  // second. Added to the first degree, that makes the 6 expected below.
  walker->SetPanMoveSpeedX(50);
  app.StepSeconds(1);
  EXPECT_NEAR(DeltaAngle(0, body->Euler().y), 6, 0.3f);
  Lift();

  walker->SetPanMoveSpeedY(60);  // Twice the walking speed.
  // Faces the body along z again, so that the whole walk shows in the z coordinate. The finger's
  // offset is again a tenth, and 0.1 * 60 gives the 6 units expected.
  body->SetEuler({0, 0, 0});
  Press({0, 72});
  const float before = body->Position().z;
  app.StepSeconds(1);
  EXPECT_NEAR(body->Position().z - before, 6, 0.3f);
  Lift();
}

TEST_F(Walker, DisablingForgetsTheFingerSoThatItDoesNotWalkOnByItself) {
  Load();
  Press({0, 72});
  // The order matters: the finger goes up while the walker is disabled and may miss it. Only an
  // offset remembered from before could move the body once it is enabled again.
  walker->SetEnabled(false);
  Lift();
  walker->SetEnabled(true);
  const Vec3 left = body->Position();
  app.StepSeconds(0.5);
  EXPECT_LT(glm::distance(body->Position(), left), 1e-3f);
}

TEST_F(Walker, TwoFingersLookAroundWithoutWalkingAndWalkingEasesThePitchBack) {
  Load();
  user.Swipe(middle, {0, 200}, 2);
  const float pitch = app.Find("Eye")->LocalEuler().x;
  EXPECT_GT(pitch, 10);
  EXPECT_LT(pitch, 86);
  EXPECT_NEAR(body->Position().z, 0, 1e-3f);
  // The pitch starts well past 30, so easing has to lower it without passing 30. Only bounds are
  // checked after Press, and the exact share is measured below from a pitch set afresh, over a
  // single frame.
  app.Find("Eye")->SetLocalEuler({60, 0, 0});
  Press({0, 20});
  app.Step();
  const float eased = app.Find("Eye")->LocalEuler().x;
  EXPECT_LT(eased, 60);
  EXPECT_GT(eased, 30);
  app.Find("Eye")->SetLocalEuler({60, 0, 0});
  // One frame takes 60 to 60 - 0.15 * (60 - 30) = 55.5. The finger is still held, so the walk that
  // causes the easing goes on.
  app.Step();
  EXPECT_NEAR(app.Find("Eye")->LocalEuler().x, 55.5f, 0.01f) << "15 % of the way back to 30 in a frame";
  Lift();
}

TEST_F(Walker, ALookLetGoInMotionSlowsByTheSquareOfItsFactorEachFrame) {
  Load();
  const auto fingers = [&](TouchPhase phase, Vec2 at) {
    // Finger 0 is only posted while finger 1 goes through Send, after which tests read results
    // without a further step. Sending both would let the app handle one finger's move before the
    // other's.
    Input().Post(FingerChanged{0, phase, at});
    user.Send(FingerChanged{1, phase, at + Vec2(40, 0)});
  };
  fingers(TouchPhase::Began, middle);
  for (int step = 1; step <= 4; ++step) fingers(TouchPhase::Moved, middle + Vec2(20.0f * step, 0));
  // The fingers lift at the place of their last move, so what turns the view from here on is the
  // motion left over from the drag.
  fingers(TouchPhase::Ended, middle + Vec2(80, 0));
  std::vector<float> turns;
  for (int frame = 0; frame < 4; ++frame) {
    const float before = body->Euler().y;
    app.Step();
    // DeltaAngle gives a signed turn, so a heading that passes from 0 to just under 360 counts as
    // a small negative step and not as nearly a full circle.
    turns.push_back(DeltaAngle(before, body->Euler().y));
  }
  ASSERT_LT(turns[0], -0.1f) << "The view turns left, as the scene follows the fingers";
  // A factor of 0.9 squared is 0.81: a first turn of -1 degree would be followed by -0.81 and
  // about -0.656. The check on turns[0] above also keeps this division away from a divisor near
  // zero.
  for (std::size_t i = 1; i < turns.size(); ++i) EXPECT_NEAR(turns[i] / turns[i - 1], 0.81f, 1e-3f);
  EXPECT_NEAR(body->Position().z, 0, 1e-3f);
}

TEST_F(Walker, AThirdFingerSideStepsByWhatTheFingersMovedSinceTheLastTwoFingerStep) {
  Load();
  // Places `count` fingers in a row, 40 pixels apart, with finger 0 at `at`. All but the last are
  // posted and the last is sent, so that the row moves as one.
  const auto fingers = [&](int count, TouchPhase phase, Vec2 at) {
    for (int finger = 0; finger + 1 < count; ++finger)
      Input().Post(FingerChanged{finger, phase, at + Vec2(40.0f * static_cast<float>(finger), 0)});
    user.Send(FingerChanged{count - 1, phase, at + Vec2(40.0f * static_cast<float>(count - 1), 0)});
  };
  fingers(2, TouchPhase::Began, middle);
  fingers(2, TouchPhase::Moved, middle + Vec2(64, 0));
  fingers(2, TouchPhase::Moved, middle + Vec2(128, 0));
  fingers(2, TouchPhase::Moved, middle + Vec2(128, 40));  // Last with two: straight up.
  // The third finger lands where the row would have it: 128 + 2 * 40 = 208. The two others stay
  // put, so landing brings no sideways jump of its own.
  user.Send(FingerChanged{2, TouchPhase::Began, middle + Vec2(208, 40)});
  fingers(3, TouchPhase::Moved, middle + Vec2(160, 40));
  // From 128 to 192 is 64 pixels, and 64 / 1280 is a twentieth. Had the two-finger part counted as
  // well, it would be 192 / 1280 = 0.15, and the side step 0.75 instead of 0.25.
  fingers(3, TouchPhase::Moved, middle + Vec2(192, 40));  // A twentieth of the screen to the right, in all.
  // The two-finger part has turned the body, so the side step is measured along the body's own
  // right and not along the world's x axis. Whatever is left after taking out that part must be
  // nearly nothing, which rules out forward movement.
  const Vec3 right = body->Right(), before = body->Position();
  app.StepSeconds(1);
  const Vec3 moved = body->Position() - before;
  EXPECT_NEAR(glm::dot(moved, right), 0.05f * 5, 0.03f) << "The side speed of 5 for each screen's width";
  EXPECT_NEAR(glm::length(moved - right * glm::dot(moved, right)), 0, 0.02f);
  fingers(3, TouchPhase::Ended, middle + Vec2(192, 40));
}

TEST_F(Walker, ARightButtonDragLooksAroundAndNeverWalksEvenWhenAnotherButtonJoins) {
  Load();
  user.Hover(middle);
  user.MouseDown(MouseButton::Right);
  // The drag goes down in steps of 30 pixels because a negative y would be needed for a downward
  // one.
  for (int i = 1; i <= 5; ++i) user.Send(MouseMoved{middle + Vec2(0, 30 * i)});
  EXPECT_GT(app.Find("Eye")->LocalEuler().x, 5) << "It looks down";
  user.MouseDown(MouseButton::Left);
  user.Send(MouseMoved{middle + Vec2(0, 160)});
  // Taken after the left button has joined and the mouse has moved once more, so the half second
  // that follows tests both buttons held with an offset.
  const Vec3 before = body->Position();
  app.StepSeconds(0.5);
  EXPECT_LT(glm::distance(body->Position(), before), 1e-3f);
  user.MouseUp(MouseButton::Left);
  user.MouseUp(MouseButton::Right);
}

TEST_F(Walker, FallsUntilGroundedAndSpawnsAboveTheGroundOnlyOnceEnabled) {
  Load(R"(, {"name": "Target", "position": [3, 5, 3], "rotation": [10, 90, 0]})");
  const Ref<SceneObject> target = app.Find("Target");
  // Lifts the body 3 units above the floor with no finger down, so only falling can bring it back
  // to standing height.
  body->SetPosition({0, 3, 0});
  app.StepSeconds(1.5);
  EXPECT_NEAR(body->Position().y, 0.92f, 0.02f);
  EXPECT_TRUE(walker->IsGrounded());

  // The target hangs at y 5, yet the body ends on the floor below it: 0.9 for half its height plus
  // 0.1 of clearance. The target's rotation is split, its 90 degrees of heading going to the body
  // and its 10 of pitch to the eye.
  walker->SpawnAtPosition(target);
  EXPECT_NEAR(body->Position().y, 1, 0.01f) << "Half of 1.8, and 0.1";
  EXPECT_NEAR(body->Euler().y, 90, 0.01f);
  EXPECT_NEAR(app.Find("Eye")->LocalEuler().x, 10, 0.01f);
  // The body now stands right under the target. If the search for ground met its own capsule,
  // whose top is at 1 + 0.9, the body would end at 1.9 + 0.9 + 0.1 = 2.9 instead of 1.
  walker->SpawnAtPosition(target);
  EXPECT_NEAR(body->Position().y, 1, 0.01f) << "Again, on the ground and not on top of itself";

  const Ref<SceneObject> other = SceneObject::Create("Other");
  other->SetPosition({-3, 2, 0});
  const Ref<CameraTouchWalker> idle = other->Add<CameraTouchWalker>([](CameraTouchWalker& w) { w.SetEnabled(false); });
  // A disabled walker ignores a plain spawn. The call after it passes true as its last argument,
  // which gets past that, and with the two other flags off the object goes to the target's exact
  // place at y 5.
  idle->SpawnAtPosition(target);
  EXPECT_EQ(other->Position(), Vec3(-3, 2, 0));
  idle->SpawnAtPosition(target, false, false, true);
  EXPECT_EQ(other->Position(), Vec3(3, 5, 3));
  // Moved away again, so that the call by name has a change to show for itself.
  other->SetPosition({-3, 2, 0});
  // The arguments of a call by name travel as AnyValue, in the order of the method's parameters,
  // with the target passed as a Ref to the base type Object.
  const AnyValue forced[] = {AnyValue(Ref<Object>(target)), AnyValue(false), AnyValue(false), AnyValue(true)};
  ASSERT_TRUE(Call(*idle, "SpawnAtPosition", forced, SpareArguments::Refuse)) << "A hook may force a spawn too";
  EXPECT_EQ(other->Position(), Vec3(3, 5, 3));

  const Vec3 before = body->Position();
  walker->SpawnAtPosition(nullptr);
  EXPECT_EQ(body->Position(), before);
  EXPECT_EQ(app.log.TakeErrors(), "[CameraTouchWalker] There is no place to put the walker\n");
}

TEST_F(Walker, GoesBackToTheStartItTookWhenFirstEnabledOrToOneSetBeforeOrSince) {
  Load(R"(, {"name": "Target", "position": [3, 5, 3], "rotation": [10, 90, 0]})");
  const Ref<SceneObject> target = app.Find("Target");
  // Place, heading and pitch are all changed, so the restore has to bring back each of the three.
  // The start it returns to is the rig's own pose, taken when Load first enabled the walker.
  body->SetPosition({5, 0.92f, 5});
  body->SetEuler({0, 45, 0});
  app.Find("Eye")->SetLocalEuler({20, 0, 0});
  walker->RestoreStartPosition();
  EXPECT_LT(glm::distance(body->Position(), Vec3(0, 0.92f, 0)), 1e-5f);
  EXPECT_NEAR(DeltaAngle(0, body->Euler().y), 0, 1e-3f);
  EXPECT_NEAR(DeltaAngle(0, app.Find("Eye")->LocalEuler().x), 0, 1e-3f);

  // With false, the target's heading of 90 and pitch of 10 are left out, so the heading stays at
  // the recorded 0. The later call with true brings in both.
  walker->setStartPosition(target, false);  // The place only.
  walker->RestoreStartPosition();
  EXPECT_EQ(body->Position(), Vec3(3, 5, 3)) << "Put there directly, not dropped to the ground";
  EXPECT_NEAR(DeltaAngle(0, body->Euler().y), 0, 1e-3f);
  walker->setStartPosition(target, true);
  walker->RestoreStartPosition();
  EXPECT_NEAR(body->Euler().y, 90, 1e-3f);
  EXPECT_NEAR(app.Find("Eye")->LocalEuler().x, 10, 1e-3f);

  // A start set before the first enable is the one kept; before that enable there is nothing to go back to.
  const Ref<SceneObject> other = SceneObject::Create("Other");
  other->SetPosition({-3, 2, 0});
  // The callback switches the component off before it is ever enabled. No start has been taken at
  // that point, which is why the first restore below moves nothing.
  const Ref<CameraTouchWalker> idle = other->Add<CameraTouchWalker>([](CameraTouchWalker& w) { w.SetEnabled(false); });
  idle->setStartPosition(target, true);
  idle->RestoreStartPosition();
  EXPECT_EQ(other->Position(), Vec3(-3, 2, 0));
  idle->SetEnabled(true);
  idle->RestoreStartPosition();
  EXPECT_EQ(other->Position(), Vec3(3, 5, 3));
  EXPECT_NEAR(other->Euler().y, 90, 1e-3f);
  app.log.TakeErrors();  // The body without a character controller says so.
}

TEST(WalkerAlone, WithoutACharacterControllerSaysSoWhenStartedAndAtAGroundedSpawn) {
  TestApp app;
  app.Load(R"([{"name": "Body", "components": {"TransformGesture": {}, "CameraTouchWalker": {}}},
               {"name": "Target", "position": [1, 2, 3]}])");
  app.Step();
  EXPECT_EQ(app.log.TakeErrors(), "Error CharacterController not found\n");
  // The missing controller is reported a second time, but the spawn still happens. There is no
  // floor in this scene, and the body ends at the target's exact place.
  app.Find("Body")->Get<CameraTouchWalker>()->SpawnAtPosition(app.Find("Target"));
  EXPECT_EQ(app.log.TakeErrors(), "Error CharacterController not found\n");
  EXPECT_EQ(app.Find("Body")->Position(), Vec3(1, 2, 3));
}

TEST(HeadBob, WithoutAHeadSaysSoAndLeavesTheBodyAlone) {
  TestApp app;
  app.Load(R"([{"name": "Body", "components": {"FirstPersonHeadBobMod": {}}}])");
  app.Find("Body")->SetPosition({0, 2, 0});
  // Three frames yield a single message, so the missing head is reported once and not on each
  // frame.
  app.Step(3);
  EXPECT_EQ(app.log.TakeErrors(), "[FirstPersonHeadBobMod] Body has no head to bob\n");
  EXPECT_EQ(app.Find("Body")->Position(), Vec3(0, 2, 0));
}

TEST_F(Walker, PushesALooseBoxItWalksInto) {
  Load(R"(, {"name": "Box", "position": [0, 0.5, 1.5],
             "components": {"RigidBody": {"mass": 5}, "BoxCollider": {}}})");
  Press({0, 72});
  // At 3 units a second, half a second would carry the walker 1.5 units, as far as the box's
  // centre, so it has to meet the box on the way.
  app.StepSeconds(0.5);
  Lift();
  app.Step();
  EXPECT_GT(app.Find("Box")->Position().z, 1.6f);
}

TEST_F(Walker, TheHeadStaysStillAtRestAndBobsWhileWalking) {
  Load();
  const Ref<SceneObject> head = app.Find("Head");
  app.StepSeconds(0.5);
  EXPECT_NEAR(head->LocalPosition().y, 0.7f, 1e-4f);
  Press({0, 72});
  // Both start beyond any height the head can have, so the first frame replaces them.
  float lowest = 10, highest = -10;
  for (int i = 0; i < 120; ++i) {
    app.Step();
    lowest = std::min(lowest, head->LocalPosition().y);
    highest = std::max(highest, head->LocalPosition().y);
  }
  Lift();
  EXPECT_GT(highest - lowest, 0.05f);

  // Two units up, the body has to fall again. The landing is looked for in the 60 frames after the
  // first 0.3 seconds, as a head well below its resting 0.7 and tilted forward by over 2 degrees.
  body->SetPosition(body->Position() + Vec3(0, 2, 0));
  app.StepSeconds(0.3);
  float dip = 10, tilt = 0;
  for (int i = 0; i < 60; ++i) {  // It lands.
    app.Step();
    dip = std::min(dip, head->LocalPosition().y);
    tilt = std::max(tilt, DeltaAngle(0, head->LocalEuler().x));
  }
  EXPECT_LT(dip, 0.6f);
  EXPECT_GT(tilt, 2);
}

TEST_F(Walker, FootstepsNeverPlayTheSameClipTwiceInARow) {
  // Each clip is one constant level, 0.5 or 0.25, so the loudest sample tells which of them was
  // played. Both are written before Load, since the scene names them as assets.
  app.Write("left.wav", WavFile(48000, 0.005, [](double) { return 0.5; }));
  app.Write("right.wav", WavFile(48000, 0.005, [](double) { return 0.25; }));
  Load(R"(, {"name": "Left", "components": {"AudioSource": {"clip": "@left.wav", "playOnEnable": false}}},
            {"name": "Right", "components": {"AudioSource": {"clip": "@right.wav", "playOnEnable": false}}})");
  // The audio sources serve only to get hold of the loaded clips; playOnEnable is off so that they
  // add no sound of their own.
  const Ref<AudioClip> left = app.Find<AudioSource>("Left")->clip, right = app.Find<AudioSource>("Right")->clip;
  const Ref<FirstPersonHeadBobMod> bob = body->Get<FirstPersonHeadBobMod>();
  bob->footstepSounds = {left, right};
  const auto loudest = [] { return Loudest(0.01); };
  // The result is dropped: this only takes up what there was to hear before the walk begins.
  loudest();
  Press({0, 72});
  // Each step plays the clip after the first and puts it first, so that the other one comes next.
  for (const auto& [heard, first] : {std::pair{0.25f, right}, {0.5f, left}, {0.25f, right}}) {
    // Waits for the step itself and not for a set time: the loop ends on the frame where the list
    // changes, or gives up after 300. From {left, right} the first step plays right and leaves
    // {right, left}.
    for (int frame = 0; frame < 300 && bob->footstepSounds.front() != first; ++frame) app.Step();
    EXPECT_EQ(bob->footstepSounds.front(), first);
    EXPECT_NEAR(loudest(), heard, 0.01f);
  }
  Lift();
}

TEST_F(Walker, TheHeadComesToAStandstillSoonAfterAWalk) {
  Load();
  const Ref<SceneObject> head = app.Find("Head");
  Press({0, 72});
  app.StepSeconds(1);
  Lift();
  app.StepSeconds(8);
  // The whole world matrix is compared for exact equality, so a tiny remaining drift of the body
  // or the head would show. The 8 seconds before it let the bob die down.
  const Mat4 rest = head->LocalToWorld();
  app.Step(30);
  EXPECT_EQ(head->LocalToWorld(), rest) << "a head that keeps moving by a hair keeps the screen being drawn";
  EXPECT_NEAR(head->LocalPosition().y, 0.7f, 1e-4f);
}

// Layer 8 matches the mask 256, which is 1 << 8. The plinth's top is at 1 + 1 = 2, and the wall
// fills z 2 to 3 in front of the camera.
TEST(FlyCamera, CollidesWithWallsAndDragsTheAuthoredGroundUnderTheFinger) {
  TestApp app;
  TestUser user{app};
  app.Load(
      R"([{"name": "Plinth", "layer": 8, "position": [0, 1, 10], "components": {"BoxCollider": {"size": [40, 2, 40]}}},
    {"name": "Wall", "position": [0, 5, 2.5], "components": {"BoxCollider": {"size": [40, 10, 1]}}},
    {"name": "Camera", "tag": "MainCamera", "position": [0, 8, 0], "rotation": [30, 0, 0],
     "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {}, "CharacterController": {},
                    "CameraFlyTouch": {"groundLayer": 256}}}])");
  app.Step();
  const Ref<SceneObject> eye = app.Find("Camera");
  const Ref<Camera> camera = eye->Get<Camera>();
  const Vec2 middle{640, 200};
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  const Vec3 grabbed = Raycast(camera->ScreenPointToRay(middle), kInfinity, 256).value().point;
  ASSERT_NEAR(grabbed.y, 2, 1e-3f) << "The plinth is the ground";
  user.Drag(middle, {0, -150});  // Pulls the camera forward, into the wall.
  // The wall's near face is at 2.5 - 0.5 = 2, and the other 0.5 is the room the controller keeps.
  // The lower bound shows that the camera did travel up to the wall.
  EXPECT_LT(eye->Position().z, 2 - 0.5f);
  EXPECT_GT(eye->Position().z, 1.4f);

  // Back to where `grabbed` was picked, so that the same world point lies under the finger again
  // when the second drag begins.
  eye->SetPosition({0, 8, 0});
  user.Drag(middle, {0, 100});  // Back, away from the wall: the grabbed point follows the finger.
  EXPECT_LT(glm::distance(Vec2(camera->WorldToScreenPoint(grabbed)), middle + Vec2(0, 100)), 12);
}

TEST(FlyCamera, TheMarkStandsUpFromASlopingGround) {
  TestApp app;
  TestUser user{app};
  app.Load(
      R"([{"name": "Slope", "layer": 8, "rotation": [0, 0, 20], "components": {"BoxCollider": {"size": [40, 0.2, 40]}}},
    {"name": "Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
     "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {}, "CameraFlyTouch": {"groundLayer": 256}}}])");
  app.Step();
  const Vec2 middle{640, 360};
  user.Send(FingerChanged{0, TouchPhase::Began, middle});
  user.Send(FingerChanged{0, TouchPhase::Moved, middle + Vec2(0, 40)});
  app.Step(30);
  // The scene holds no mesh of its own, so the first MeshFilter found is the mark. It exists only
  // while the finger is down, as the last check shows.
  const Ref<MeshFilter> mark = FindFirst<MeshFilter>();
  ASSERT_TRUE(mark);
  EXPECT_LT(glm::distance(mark->Owner().Up(), FromEuler({0, 0, 20}) * kUp), 1e-3f);
  user.Send(FingerChanged{0, TouchPhase::Ended, middle + Vec2(0, 40)});
  EXPECT_FALSE(FindFirst<MeshFilter>());
}

TEST(FlyCamera, AFlingWhileTimeStandsStillLeavesASoundPose) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
    "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {}, "CameraFlyTouch": {}}}])");
  app.Step();
  // With time standing still, a speed reckoned as distance over elapsed time would divide by zero
  // and could put infinities or NaN into the pose. The scale is set back before the next frames,
  // in which the fling would carry on.
  Clock().timeScale = 0;
  user.Flick(Vec2(640, 360), {200, 0});
  Clock().timeScale = 1;
  app.Step(3);
  EXPECT_TRUE(IsFinite(app.Find("Camera")->Position()));
}

}  // namespace
}  // namespace veltora
