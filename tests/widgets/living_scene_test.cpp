/*
 * Runs scene components over simulated time: animator helpers, a traffic spawner, wheels, noise,
 * scrolling textures, billboards, constant sizes and clocks. Each test loads a JSON scene, lets
 * the app step, and reads transforms, materials, events or the log. A step is one sixtieth of a
 * second, and many expected numbers are speed times elapsed time, so changing one step count
 * shifts the results after it. The clock tests set the current moment before loading, so that the
 * components start from it.
 */
#include <gmock/gmock.h>

#include "engine/physics/rigid_body.h"
#include "engine/render/components/particle_system.h"
#include "engine/render/screen/screen.h"
#include "engine/text/date_time.h"
#include "engine/ui/controls/slider.h"
#include "support/test_app.h"
#include "support/time_zone.h"
#include "widgets/animators/animator_helpers.h"
#include "widgets/clocks/clocks.h"
#include "widgets/facing/billboards.h"
#include "widgets/motion/animated_item_spawner.h"
#include "widgets/motion/forwarders.h"
#include "widgets/motion/move_uv.h"
#include "widgets/motion/rotate_behaviour.h"

namespace veltora {
namespace {

using testing::ElementsAre;

class LivingScene : public testing::Test {
 protected:
  // Compares whole rotations as a single angle, not Euler numbers one by one. Angles that differ
  // by full turns therefore match: -464 degrees about z is the same as -104.
  float DegreesOff(std::string_view name, Vec3 euler) {
    return Angle(app.Find(name)->LocalRotation(), FromEuler(euler));
  }

  TestApp app;
};

// The parameter open follows the opposite of the variable shut: false at load gives true, and
// setting it to true gives false at once, without a step. The parameter lit has no variable and
// stays as it is meanwhile.
TEST_F(LivingScene, BooleansDriveAnAnimatorAndOutliveDeactivation) {
  app.Load(R"({"assets": {"shut": {"type": "BooleanVariable"}}, "objects": [{"name": "Door", "components": {
    "Animator": {"controller": {"parameters": [["open", "Bool"], ["lit", "Bool", 1]], "layers": [{"states": [{"name": "Idle"}]}]}},
    "AnimatorBooleanHelper": {"parameterList": [["open", true, "@#shut"], ["lit", true]]}}}]})");
  const auto animator = app.Find<Animator>("Door");
  const auto helper = app.Find<AnimatorBooleanHelper>("Door");
  const auto parameters = [&] { return std::vector{animator->GetBool("open"), animator->GetBool("lit")}; };
  EXPECT_THAT(parameters(), ElementsAre(true, true));
  helper->parameterList[0].state.Variable->SetValue(true);
  EXPECT_THAT(parameters(), ElementsAre(false, true));
  helper->RestoreAnimationsState();
  EXPECT_THAT(parameters(), ElementsAre(false, false));
  // Turns both parameters from false to true. The values after the deactivation must be these and
  // not the controller's defaults, where only lit is given a 1.
  helper->ToggleAnimatorParameters();
  app.Find("Door")->SetActive(false);
  app.Find("Door")->SetActive(true);
  EXPECT_THAT(parameters(), ElementsAre(true, true));
}

// The null at the head of the animator list must be skipped without losing the Door behind it. The
// watcher reports its state already at load, which is why Lamp is off before anything plays.
TEST_F(LivingScene, ASavedAnimatorGoesOnWhereItWasAndItsStateIsWatched) {
  app.Load(R"([{"name": "Lamp"}, {"name": "Door", "components": {
    "Animator": {"controller": {"parameters": [["size", "Float"], ["go", "Trigger"]], "layers": [{"states": [{"name": "Idle"}, {"name": "Open"}]}]}},
    "SaveAnimatorsState": {"mTargetAnimatorList": [null, "#Door"]},
    "CheckAnimationState": {"myAnimator": "#Door", "stateName": "Open", "onAnimationStateChange": {"target": "#Lamp", "call": "SetActive"}}}}])");
  const auto animator = app.Find<Animator>("Door");
  EXPECT_FALSE(app.Find("Lamp")->IsActiveSelf());
  animator->Play("Open");
  animator->SetParameter("size", 3);
  animator->SetTrigger("go");
  app.StepSeconds(0.5);
  EXPECT_TRUE(app.Find("Lamp")->IsActiveSelf());
  EXPECT_EQ(app.log.Count("Restoring Animator"), 0) << "The first enable has nothing to restore";

  // Moved before the deactivation, yet the Door returns to the origin: the place it goes back to
  // was remembered earlier and is not the one it had when it was switched off.
  app.Find("Door")->SetPosition({1, 2, 3});
  app.Find("Door")->SetActive(false);
  // The 2 counts the parameters, size and go together; the 1 below counts the layers.
  EXPECT_EQ(app.log.Count("Saving Animator parameters: Door - 2"), 1);
  EXPECT_EQ(app.log.Count("Saving Animator Layers: Door - 1"), 1);
  app.Find("Door")->SetActive(true);
  EXPECT_EQ(app.log.Count("Restoring Animator parameters : Door"), 1);
  EXPECT_EQ(app.log.Count("Restoring Animator Layers : Door"), 1);
  EXPECT_EQ(app.Find("Door")->Position(), Vec3(0));
  EXPECT_EQ(animator->CurrentState().name, "Open");
  // A state without a clip runs for one second here, so half a second of steps gives 0.5. The time
  // spent inactive adds nothing.
  EXPECT_NEAR(animator->CurrentState().normalizedTime, 0.5f, 0.05f);
  EXPECT_EQ(animator->GetParameter("size"), 3);
  // A trigger is not carried over like the float above: it was set before the deactivation and is
  // off afterwards.
  EXPECT_FALSE(animator->GetBool("go"));
  // 0.5 + 0.6 passes the end of the one second state. The animator is still in Open, but the state
  // no longer counts as playing, so Lamp goes off.
  app.StepSeconds(0.6);
  EXPECT_FALSE(app.Find("Lamp")->IsActiveSelf());
}

// The remembered place is local to the parent. The Shelf moves by -5 in y while the Wheel is off,
// so the Wheel comes back at (2, -5, 0) in the world, and the turn it was given while inactive is
// undone.
TEST_F(LivingScene, ASavedAnimatorReturnsToItsPlaceInAParentThatMovedMeanwhile) {
  app.Load(R"([{"name": "Shelf", "children": [{"name": "Wheel", "position": [2, 0, 0], "components": {
    "Animator": {"controller": {"layers": [{"states": [{"name": "Idle"}]}]}},
    "SaveAnimatorsState": {"mTargetAnimatorList": ["#Wheel"]}}}]}])");
  const Ref<SceneObject> wheel = app.Find("Wheel");
  wheel->SetActive(false);
  app.Find("Shelf")->SetPosition({0, -5, 0});
  wheel->SetLocalEuler({0, 0, 90});
  wheel->SetActive(true);
  EXPECT_EQ(wheel->Position(), Vec3(2, -5, 0));
  EXPECT_NEAR(wheel->LocalEuler().z, 0, 1e-3);
}

TEST_F(LivingScene, AStateRunsAtTheSpeedOfItsParameterAndStopsPlayingAtZero) {
  app.Load(R"([{"name": "Lamp"}, {"name": "Fan", "components": {
    "Animator": {"controller": {"parameters": [["pace", "Float", 2]], "layers": [{"states": [{"name": "Spin", "speedParameter": "pace"}]}]}},
    "CheckAnimationState": {"myAnimator": "#Fan", "stateName": "Spin", "onAnimationStateChange": {"target": "#Lamp", "call": "SetActive"}}}}])");
  const auto animator = app.Find<Animator>("Fan");
  app.StepSeconds(0.25);
  // 0.25 seconds at pace 2 is 0.5 of the one second state. The tolerance of 0.04 leaves room for
  // one frame, which advances it by 2 / 60, about 0.033.
  EXPECT_NEAR(animator->CurrentState().normalizedTime, 0.5f, 0.04f);
  EXPECT_TRUE(app.Find("Lamp")->IsActiveSelf());
  // With pace 0 the time stands still in the middle of the state, and that alone makes it count as
  // not playing.
  animator->SetParameter("pace", 0);
  app.StepSeconds(0.25);
  EXPECT_NEAR(animator->CurrentState().normalizedTime, 0.5f, 0.04f);
  EXPECT_FALSE(app.Find("Lamp")->IsActiveSelf());
}

TEST_F(LivingScene, ALoopingStateStillPlaysOnAStoppedAnimatorAndAStateAtItsEndDoesNot) {
  app.Load(R"([{"name": "Fan", "components": {
      "Animator": {"controller": {"layers": [{"states": [{"name": "Spin", "loop": true}]}]}},
      "CheckAnimationState": {"myAnimator": "#Fan", "stateName": "Spin"}}},
    {"name": "Bell", "components": {"Animator": {"controller": {"layers": [{"states": [{"name": "Once"}]}]}},
      "CheckAnimationState": {"myAnimator": "#Bell", "stateName": "Once"}}}])");
  const Ref<CheckAnimationState> fan = app.Find<CheckAnimationState>("Fan");
  const Ref<CheckAnimationState> bell = app.Find<CheckAnimationState>("Bell");
  // This is the speed of the whole animator, not of a state. Unlike a state speed of zero, it
  // leaves the looping state counted as playing.
  app.Find<Animator>("Fan")->speed = 0;
  app.Step();
  EXPECT_TRUE(fan->State());
  EXPECT_TRUE(bell->State());
  app.StepSeconds(1.2);
  EXPECT_TRUE(fan->State());
  EXPECT_FALSE(bell->State()) << "at its end";
}

// The Seat travels 20 units in 20 seconds, one unit a second. An item started at 0.25 is therefore
// at x 5 and has 15 seconds left: it is alive after 14.8 and gone 0.4 later. Another second passes
// the spawn time of 16, and Road_2 appears.
TEST_F(LivingScene, ASpawnedItemIsDressedAndLivesUntilTheEndOfItsPath) {
  app.Load(
      R"([{"name": "Road", "children": [{"name": "Seat"}], "components": {"ClipPlayer": {"clips": [
      {"name": "Take 001", "clip": {"tracks": [{"path": "Seat", "property": "LocalPosition", "times": [0, 20], "values": [[0, 0, 0], [20, 0, 0]]}]}}]}}},
    {"name": "Car", "children": [{"name": "Body", "components": {"MeshRenderer": {}}}]},
    {"name": "Traffic", "components": {"AnimatedItemSpawner": {"spawnTime": [16, 16], "curves": ["#Road"],
      "models": {"objList": [["#Car", 1]]}, "randomTexture": true, "isHighEnd": true, "colors": {"colorList": [["#ff0000", 1]]}}}}])");
  const auto paint = MakeAsset<Material>();
  paint->name = "CAR_Peinture_1";
  // Set on the original Body before the first item is made, so that the copy under Road_1 carries
  // this material. The name is set first for the same reason.
  app.Find<MeshRenderer>("Body")->SetSharedMaterial(paint);
  const auto spawner = app.Find<AnimatedItemSpawner>("Traffic");
  spawner->CreateNewItem(0.25f);
  app.Step();
  const auto body = app.Find<MeshRenderer>("Road_1/Seat/Car/Body");
  EXPECT_NEAR(body->Owner().Position().x, 5, 0.1f);
  // One minus the picked red in all four channels: 1 - (1, 0, 0, 1) gives (0, 1, 1, 0), alpha
  // included.
  EXPECT_EQ(body->SharedMaterial()->GetColor("Color_F141EB95"), Color(0, 1, 1, 0));
  EXPECT_EQ(body->SharedMaterial()->GetColor("Color_CF7B3627"), Color(1, 0, 0, 1));
  EXPECT_EQ(app.log.Count("Find mat here"), 1);
  // The colours went to a material of the item's own; the shared one must stay untouched, or other
  // users of it would be repainted too.
  EXPECT_FALSE(paint->HasProperty("Color_F141EB95"));
  // Changed between two spawns, so these settings show on Road_2, whose material is checked for
  // the keyword below.
  spawner->isHighEnd = false;
  spawner->textures.objList.push_back({nullptr, 1});
  app.StepSeconds(14.8);
  EXPECT_TRUE(body);
  app.StepSeconds(0.4);
  EXPECT_FALSE(body);
  app.StepSeconds(1);
  EXPECT_TRUE(app.Find<MeshRenderer>("Road_2/Seat/Car/Body")->SharedMaterial()->HasKeyword("_DETAIL_MULX2"));

  // The weights lay the entries end to end: black takes indices 0 to 2 and white takes 3. Index 4
  // equals the total and lies past the end, so it yields the default and a log line.
  const AnimatedItemSpawner::Colors colors{{{kBlack, 3}, {kWhite, 1}}};
  EXPECT_EQ(colors.GetData(2), kBlack);
  EXPECT_EQ(colors.GetData(3), kWhite);
  EXPECT_EQ(colors.GetData(4), kBlack);
  EXPECT_TRUE(app.log.Contains("[ColorData - GetData] Return default value :: index = 4"));
}

TEST_F(LivingScene, AWheelRollsAndSteersEvenAfterAFrameOfNoLength) {
  app.Load(
      R"([{"name": "Car", "children": [{"name": "Wheel", "components": {"WheelAnimation": {"parentForwardAxis": "AxisZ",
    "doWheelAngle": true, "parentUpAxis": "AxisY", "wheelUpAxis": "AxisY", "speedUpdateFactor": 1}}}]}])");
  // Moves the car by one frame's share before each step, so that the wheel finds the change when
  // it updates. The 60 has to match the length of a step.
  const auto drive = [&](int frames, float speed, float degreesPerSecond) {
    for (int frame = 0; frame < frames; ++frame) {
      app.Find("Car")->Translate(kForward * speed / 60.f);
      app.Find("Car")->Rotate(FromEuler({0, degreesPerSecond / 60, 0}));
      app.Step();
    }
  };
  // Two frames of zero length. A speed worked out as distance over time would be 0 / 0 here, and a
  // NaN kept from it would spoil the rotations that follow.
  Clock().timeScale = 0;
  app.Step(2);
  Clock().timeScale = 1;
  // 15 frames at pi / 2 a second cover pi / 8 units and turn the wheel a quarter, as a radius of
  // 0.25 would. The same way back must unroll it to zero.
  drive(15, kPi / 2, 0);
  EXPECT_LT(DegreesOff("Wheel", {90, 0, 0}), 0.5f);
  drive(15, -kPi / 2, 0);
  EXPECT_LT(DegreesOff("Wheel", {0, 0, 0}), 0.5f);
  // The car turns on the spot by 1 degree a frame, 30 in all. The wheel steers the other way, by
  // 15, and does not roll.
  drive(30, 0, 60);
  EXPECT_LT(DegreesOff("Wheel", {0, -15, 0}), 2);
}

// Gauge and Smoke stand outside All, so when All is switched off the particles stop because the
// helper stops them, not because their own object goes inactive.
TEST_F(LivingScene, MoversActWhileEnabledAndLeaveNoTrace) {
  app.Load(R"([{"name": "All", "children": [
    {"name": "Shaken", "components": {"TransformNoise": {"positionY": [2, 0.7], "restoreOnDisable": true}}},
    {"name": "Buoy", "components": {"FloatingTransform": {}}},
    {"name": "Belt", "components": {"MeshRenderer": {}, "MoveUV": {"enabled": false, "speed": [0.5, -0.5]}}},
    {"name": "Driver", "components": {"ForwardFloatValue": {"currentValue": 0.25, "targetSlider": "#Gauge"}, "ParticlesHelper": {"particlesList": ["#Smoke"]}}}]},
    {"name": "Gauge", "components": {"Slider": {}}}, {"name": "Smoke", "components": {"ParticleSystem": {"playOnEnable": false}}}])");
  const auto shared = MakeAsset<Material>();
  shared->name = "rubber";
  app.Find<MeshRenderer>("Belt")->SetSharedMaterial(shared);
  // MoveUV is loaded disabled so that the renderer can be given its material first; enabling it
  // swaps in the copy that is checked below.
  app.Find<MoveUV>("Belt")->SetEnabled(true);
  const auto copy = app.Find<MeshRenderer>("Belt")->SharedMaterial();
  app.Step(30);
  EXPECT_NE(copy, shared);
  EXPECT_EQ(copy->name, "rubber(MoveUV Copy)");
  // 30 frames are 0.5 seconds: the offset is 0.5 * 0.5 = 0.25 in x, and in y -0.25, which wraps
  // round to 0.75.
  EXPECT_LT(glm::distance(copy->GetVector("_MainTex_ST"), Vec4(1, 1, 0.25f, 0.75f)), 0.001f);
  EXPECT_NE(app.Find("Shaken")->Position().y, 0);
  EXPECT_THAT(glm::length(app.Find("Buoy")->Position()), testing::AllOf(testing::Gt(0), testing::Le(1)));
  EXPECT_EQ(app.Find<Slider>("Gauge")->Value(), 0.25f);
  EXPECT_TRUE(app.Find<ParticleSystem>("Smoke")->IsPlaying());

  app.Find("All")->SetActive(false);
  EXPECT_EQ(copy->GetVector("_MainTex_ST"), Vec4(1, 1, 0, 0));
  EXPECT_EQ(app.Find("Shaken")->Position(), Vec3(0));
  EXPECT_EQ(app.Find("Buoy")->Position(), Vec3(0));
  EXPECT_FALSE(app.Find<ParticleSystem>("Smoke")->IsPlaying());
}

// A month is 2,592,000 seconds, where neighbouring floats lie 0.25 apart. Time held in a float
// would swallow steps of 1 / 60 and leave the noise standing still, so each of the 15 frames has
// to differ from the one before.
TEST_F(LivingScene, NoiseStillMovesEveryFrameAfterAMonth) {
  app.Load(R"([{"name": "Shaken", "components": {"TransformNoise": {"positionY": [2, 1]}}}])");
  app.StepOneLongFrame(30 * 24 * 3600.0);
  float last = app.Find("Shaken")->Position().y;
  for (int frame = 0; frame < 15; ++frame) {
    app.Step();
    const float now = app.Find("Shaken")->Position().y;
    EXPECT_NE(now, last) << "frame " << frame;
    last = now;
  }
}

TEST_F(LivingScene, AScrollerWithoutARendererNamesItsObjectAndStops) {
  app.Load(R"([{"name": "Bare", "components": {"MoveUV": {}}}])");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Bare"));
  EXPECT_FALSE(app.Find<MoveUV>("Bare")->IsEnabled());
}

TEST_F(LivingScene, ARotatorTurnsAtItsSpeedAndAMissingVariableBecomesItsConstant) {
  app.Load(
      R"([{"name": "Sign", "children": [{"name": "Arrow"}], "components": {"RotateBehaviour": {"target": "#Arrow", "space": "Local",
    "axis": [0, 0, 1], "speed": {"UseConstant": false, "ConstantValue": 90}, "invertSpeed": {"UseConstant": false}}}}])");
  EXPECT_TRUE(app.log.Contains("[Sign] Warning, speed.Variable is null, changing to constant"));
  EXPECT_TRUE(app.log.Contains("[Sign] Warning, invertSpeed.Variable is null, changing to constant"));
  // Turning the parent must not show in the Arrow's local rotation, because the space is Local.
  // The Sign itself must keep this rotation, since only the target turns.
  app.Find("Sign")->SetRotation(FromEuler({0, 90, 0}));
  // Half a second at the constant 90 gives 45 degrees. Inverted at 45, one second later takes the
  // Arrow back to 0.
  app.StepSeconds(0.5);
  EXPECT_LT(DegreesOff("Arrow", {0, 0, 45}), 1);
  EXPECT_EQ(app.Find("Sign")->LocalRotation(), FromEuler({0, 90, 0}));
  const auto rotator = app.Find<RotateBehaviour>("Sign");
  rotator->SetInvertSpeed(true);
  rotator->SetSpeed(45);
  app.StepSeconds(1);
  EXPECT_LT(DegreesOff("Arrow", {0, 0, 0}), 1);
}

// The stick's x and y become velocity along x and z, and nothing goes into y. A push is added to
// the motion there is: the second one leaves x as it was and turns z from negative to positive.
TEST_F(LivingScene, AJoystickPushesABodyAcrossTheGround) {
  app.Load(
      R"([{"name": "Cart", "components": {"RigidBody": {"useGravity": false}, "SphereCollider": {}, "MoveObject": {}}}])");
  const auto body = app.Find<RigidBody>("Cart");
  app.Step();
  app.Find<MoveObject>("Cart")->Move({1, -0.5f});
  app.Step();
  const Vec3 velocity = body->Velocity();
  EXPECT_GT(velocity.x, 0);
  EXPECT_EQ(velocity.y, 0);
  EXPECT_FLOAT_EQ(velocity.z, -velocity.x / 2);
  app.Find<MoveObject>("Cart")->Move({0, 1});
  app.Step();
  EXPECT_FLOAT_EQ(body->Velocity().x, velocity.x);
  EXPECT_GT(body->Velocity().z, 0);
}

// The camera looks down 30 and right 20 from (5, 0, 0). The default mode turns about y alone, to
// 20 + 180 = 200, while LookAt faces the camera's position along x, at 90. Culling mask 1 covers
// layer 0 only, so the object on layer 3 does not turn. Drawn takes over the pitch as well, as
// -30.
TEST_F(LivingScene, BillboardsFollowTheCameraThatSeesTheirLayer) {
  app.Load(R"([{"name": "Lamp"},
    {"name": "Yaw", "components": {"CameraFacingBillboard": {}}},
    {"name": "Look", "components": {"CameraFacingBillboard": {"mode": "LookAt"}}},
    {"name": "Unseen", "layer": 3, "components": {"CameraFacingBillboard": {}}},
    {"name": "Drawn", "components": {"BillboardRendererBehaviour": {}}},
    {"name": "Front", "components": {"CameraHidingBillboard": {"frontAxis": "AxisZ", "onEventChange": {"target": "#Lamp", "call": "SetActive"}}}},
    {"name": "Eye", "components": {"Camera": {"cullingMask": 1}}}])");
  app.Find("Eye")->SetPosition({5, 0, 0});
  app.Find("Eye")->SetEuler({30, 20, 0});
  app.Step();
  app.Find<Camera>("Eye")->RenderToBitmap({4, 4});
  EXPECT_LT(DegreesOff("Yaw", {0, 200, 0}), 0.2f);
  EXPECT_LT(DegreesOff("Look", {0, 90, 0}), 0.2f);
  EXPECT_LT(DegreesOff("Unseen", {0, 0, 0}), 0.2f);
  EXPECT_LT(DegreesOff("Drawn", {-30, 200, 0}), 0.2f);
  EXPECT_FALSE(app.Find("Lamp")->IsActiveSelf());
  // The camera stays where it is and only turns. Now it looks against the front axis instead of
  // along it, so the direction of view decides and not the position.
  app.Find("Eye")->SetEuler({0, 180, 0});
  app.Step();
  EXPECT_TRUE(app.Find("Lamp")->IsActiveSelf());
}

TEST_F(LivingScene, AFacingHandlerThatTurnsTheStateBackHasTheLastWord) {
  app.Load(R"([{"name": "Front", "components": {"CameraHidingBillboard": {"frontAxis": "AxisZ"}}},
    {"name": "Eye", "components": {"Camera": {}}}])");
  app.Step();
  const Ref<CameraHidingBillboard> front = app.Find<CameraHidingBillboard>("Front");
  // SetState(true) below must be a change, or no event would be raised.
  ASSERT_FALSE(front->State());
  std::vector<std::string> heard;
  Object listener;
  front->onEventChange.Add(&listener, [&](bool facing) {
    heard.push_back(facing ? "facing" : "away");
    // Sets the state again from inside the first event. The inner call runs through its events to
    // the end; the outer one must then stop, or "!facing" and "true" would follow with a state
    // that no longer holds.
    if (facing) front->SetState(false);
  });
  front->onEventChangeInverted.Add(&listener, [&](bool away) { heard.push_back(away ? "!away" : "!facing"); });
  front->onEventChangeTrue.Add(&listener, [&] { heard.push_back("true"); });
  front->onEventChangeFalse.Add(&listener, [&] { heard.push_back("false"); });
  front->SetState(true);
  EXPECT_FALSE(front->State());
  EXPECT_THAT(heard, ElementsAre("facing", "away", "!away", "false"));
}

TEST_F(LivingScene, ConstantSizesNeedAnOrthographicCamera) {
  Slot<Screen>().SetSize({800, 500});
  Slot<Screen>().SetDotsPerInch(254);
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
    {"name": "Pin", "components": {"ConstantObjectPixelSizeScale": {"pixelSize": 10, "scaleMultiplier": [2, 9, 9]}}},
    {"name": "Tag", "components": {"ConstantObjectSizeScale": {"scaleMultiplier": [1, 2, 3]}}},
    {"name": "Capped", "components": {"ConstantObjectSizeScale": {"scaleMultiplier": [1, 2, 3], "mLimit": [0, 1.5]}}}])");
  app.Step();
  // Under a perspective camera the sizes are left alone, so the scale is still 1.
  EXPECT_EQ(app.Find("Pin")->LocalScale(), Vec3(1));
  app.Find<Camera>("Eye")->orthographic = true;
  app.Step();
  // Works out as 10 pixels at 0.02 units each, times 2. Only the first number of the multiplier
  // counts: the nines do not show on the other axes.
  EXPECT_LT(glm::distance(app.Find("Pin")->LocalScale(), Vec3(0.4f)), 0.001f);
  // The factor here is 4. Capped has the same multiplier but holds the factor at 1.5.
  EXPECT_LT(glm::distance(app.Find("Tag")->LocalScale(), Vec3(4, 8, 12)), 0.001f);
  // The limit holds the factor, before the multiplier.
  EXPECT_LT(glm::distance(app.Find("Capped")->LocalScale(), Vec3(1.5f, 3, 4.5f)), 0.001f);
  app.Find("Tag")->SetActive(false);
  EXPECT_EQ(app.Find("Tag")->LocalScale(), Vec3(1));
}

// The start lies 0.2 seconds past a full second, which keeps the ticks away from the ends of the
// waits. At 15:30 the hour hand is at 15.5 * 30 = 465 degrees and the minute hand at 180; turning
// clockwise and with an offset of one, that is -464 and -179.
TEST_F(LivingScene, ClocksShowTheLocalTimeUntilDisabled) {
  DateFields time = DateTime::Now().Fields();
  time.hour = 15;
  time.minute = 30;
  time.second = time.microsecond = 0;
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if the fields were no date
  Clock().SetNow(DateTime::FromFields(time).value().ToInstant() + std::chrono::milliseconds(200));
  app.Load(R"([{"name": "Hour"}, {"name": "Minute"}, {"name": "Second"}, {"name": "Clock", "components": {
    "AnalogClock": {"hourHand": "#Hour", "minuteHand": "#Minute", "secondHand": "#Second"},
    "TextClock": {"textClockItems": [{"textFormat": "HH-mm-ss"}]}}}])");
  std::vector<std::string> texts;
  const auto clock = app.Find<TextClock>("Clock");
  clock->textClockItems[0].onChange.Add(clock.Get(), [&](const std::string& text) { texts.push_back(text); });
  EXPECT_LT(DegreesOff("Hour", {0, 0, -464}), 0.2f);
  EXPECT_LT(DegreesOff("Minute", {0, 0, -179}), 0.2f);
  app.StepSeconds(2.5);
  app.Find("Clock")->SetActive(false);
  app.StepSeconds(2);
  // 2.7 seconds count as 2 whole ones: -12 + 1 = -11. The two seconds after the deactivation would
  // have made it -23.
  EXPECT_LT(DegreesOff("Second", {0, 0, -11}), 0.2f);
  EXPECT_THAT(texts, ElementsAre("15-30-01", "15-30-02"));
}

TEST_F(LivingScene, ATextClockGoesOverMidnightIntoTheNextDay) {
  DateFields time = DateTime::Now().Fields();
  time.year = 2026;
  time.month = 12;
  time.day = 31;
  time.hour = 23;
  time.minute = 59;
  time.second = 59;
  time.microsecond = 0;
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if the fields were no date
  Clock().SetNow(DateTime::FromFields(time).value().ToInstant() + std::chrono::milliseconds(200));
  app.Load(
      R"([{"name": "Clock", "components": {"TextClock": {"textClockItems": [{"textFormat": "yyyy-MM-dd HH:mm:ss"}]}}}])");
  std::vector<std::string> texts;
  const auto clock = app.Find<TextClock>("Clock");
  clock->textClockItems[0].onChange.Add(clock.Get(), [&](const std::string& text) { texts.push_back(text); });
  // 59.2 + 1.5 passes midnight by 0.7 seconds, so there is a single tick, and it has to carry day,
  // month and year over together.
  app.StepSeconds(1.5);
  EXPECT_THAT(texts, ElementsAre("2027-01-01 00:00:00"));
}

TEST_F(LivingScene, ClocksFollowTheLocalTimeAcrossBothChangesOfTheClocks) {
  const TimeZone paris("Europe/Paris");
  struct Change {
    const char* what;
    const char* before;  ///< One second and a bit before the change, in universal time.
    std::vector<std::string> shown;
    float hourHand;  ///< Degrees after the change, with the one of the hands' default offset.
  };
  for (const Change& change :
       {Change{"spring", "2026-03-29T00:59:58.8Z", {"01:59:59 +01:00", "03:00:00 +02:00", "03:00:01 +02:00"}, -449},
        Change{"autumn", "2026-10-25T00:59:58.8Z", {"02:59:59 +02:00", "02:00:00 +01:00", "02:00:01 +01:00"}, -419}}) {
    SCOPED_TRACE(change.what);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the moments are dates
    Clock().SetNow(ParseIsoDate(change.before).value().ToInstant());
    app.Load(R"([{"name": "Hour"}, {"name": "Clock", "components": {"AnalogClock": {"hourHand": "#Hour"},
      "TextClock": {"textClockItems": [{"textFormat": "HH:mm:ss zzz"}]}}}])");
    std::vector<std::string> texts;
    const auto clock = app.Find<TextClock>("Clock");
    clock->textClockItems[0].onChange.Add(clock.Get(), [&](const std::string& text) { texts.push_back(text); });
    // From 58.8 the ticks fall after 0.2, 1.2 and 2.2 seconds; stopping at 3.1 keeps out a fourth.
    // The hour hand then shows 3 in spring, -90 + 1 - 360 = -449, and 2 in autumn, -60 + 1 - 360 =
    // -419.
    app.StepSeconds(3.1);
    EXPECT_THAT(texts, testing::ElementsAreArray(change.shown));
    EXPECT_LT(DegreesOff("Hour", {0, 0, change.hourHand}), 0.2f);
    // The next pass loads objects with the same names, and the callback refers to texts, which
    // ends with this pass. The old clock has to be gone before then.
    app.Find("Clock")->Destroy();
    app.Find("Hour")->Destroy();
    app.Step();
  }
}

// Three items tick in turn, and the quoted formats give fixed texts. The first handler swaps in
// eight new items; the walk continues at indices 1 and 2 of the new list and ends at the old
// length of 3, hence "new" twice.
TEST_F(LivingScene, ATextClockItemThatChangesTheListGoesOnOverTheListAsItIsNow) {
  app.Load(R"([{"name": "Clock", "components": {"TextClock": {"textClockItems": [
    {"textFormat": "'a'"}, {"textFormat": "'b'"}, {"textFormat": "'c'"}]}}}])");
  const auto clock = app.Find<TextClock>("Clock");
  std::vector<std::string> texts;
  const auto note = [&](const std::string& text) { texts.push_back(text); };
  clock->textClockItems[0].onChange.Add(clock.Get(), [&](const std::string& text) {
    note(text);
    // A longer list in place of the old one: the walk goes on there, no further than the old one was long.
    clock->textClockItems.assign(8, {.textFormat = "'new'"});
    for (auto& item : clock->textClockItems) item.onChange.Add(clock.Get(), note);
  });
  app.StepSeconds(1.05);  // One tick.
  EXPECT_THAT(texts, ElementsAre("a", "new", "new"));
}

}  // namespace
}  // namespace veltora
