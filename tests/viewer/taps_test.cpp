#include <gmock/gmock.h>

#include "engine/core/calls.h"
#include "engine/physics/navigation.h"
#include "engine/render/components/camera.h"
#include "support/test_user.h"
#include "viewer/taps/nav_walker_tap.h"

namespace veltora {
namespace {

TEST(Taps, ATapGoesToTheNearestTappableObjectOrToTheBodyThatCarriesItAfterTheRun) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TapGesture": {}, "TapController": {"mask": -1}}},
    {"name": "Pane", "position": [0, 0, -5], "components": {"BoxCollider": {"size": [1, 1, 0.1]}}},
    {"name": "Near", "components": {"BoxCollider": {},
      "TapControllerItemEvent": {"actions": {"target": "#Near", "call": "SetActive", "with": false}}}},
    {"name": "Far", "position": [0, 0, 3], "components": {"BoxCollider": {},
      "TapControllerItemEvent": {"actions": {"target": "#Far", "call": "SetActive", "with": false}}}},
    {"name": "Cart", "position": [3, 0, 0], "components": {"RigidBody": {"isKinematic": true},
      "TapControllerItemEvent": {"actions": {"target": "#Cart", "call": "SetActive", "with": false}}},
     "children": [{"name": "Wheel", "components": {"BoxCollider": {},
      "TapControllerItemEvent": {"actions": {"target": "#Wheel", "call": "SetActive", "with": false}}}}]}])");
  app.Step();
  const Ref<TapController> taps = app.Find<TapController>("Camera");
  const Vec2 middle{640, 360};
  user.Tap(middle);
  app.StepSeconds(0.3);
  EXPECT_TRUE(app.Find("Near")->IsActiveSelf()) << "Not before the run has ended";
  app.StepSeconds(0.3);
  EXPECT_FALSE(app.Find("Near")->IsActiveSelf());
  EXPECT_TRUE(app.Find("Far")->IsActiveSelf());

  const Vec2 wheel(app.Find<Camera>("Camera")->WorldToScreenPoint({3, 0, 0}));
  user.Tap(wheel);
  app.StepSeconds(0.6);
  EXPECT_FALSE(app.Find("Cart")->IsActiveSelf());

  app.Find("Cart")->SetActive(true);
  taps->filter.maxTap = 2;
  for (int i = 0; i < 3; ++i) user.Tap(wheel);
  app.StepSeconds(0.6);
  EXPECT_TRUE(app.Find("Cart")->IsActiveSelf()) << "Three taps are too many";
  user.Tap(wheel);
  taps->SetEnabled(false);
  taps->SetEnabled(true);
  app.StepSeconds(0.6);
  EXPECT_TRUE(app.Find("Cart")->IsActiveSelf()) << "Disabling drops the run";

  const AnyValue where[] = {middle};
  ASSERT_TRUE(Call(*app.Find<TapControllerItemEvent>("Far"), "HandleTapped", where, SpareArguments::Refuse));
  EXPECT_FALSE(app.Find("Far")->IsActiveSelf()) << "A hook can tap an object as well";
}

TEST(Taps, ATapReachesTwiceTheFarClipOnTheMaskedLayersOnly) {
  struct Case {
    float far;
    int mask;
    bool tapped;  ///< The object lies 9.5 units ahead.
  };
  for (const auto& [far, mask, tapped] : {Case{5, -1, true}, {4.5f, -1, false}, {5, 1, true}, {5, 2, false}}) {
    TestApp app;
    TestUser user{app};
    app.Load(fmt::format(R"([{{"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": {{
        "Camera": {{"farClipPlane": {}}}, "FullScreenTouchLayer": {{}}, "TapGesture": {{}}, "TapController": {{"mask": {}}}}}}},
      {{"name": "Box", "components": {{"BoxCollider": {{}},
        "TapControllerItemEvent": {{"actions": {{"target": "#Box", "call": "SetActive", "with": false}}}}}}}}])",
                         far, mask));
    app.Step();
    user.Tap(Vec2(640, 360));
    app.StepSeconds(0.6);
    EXPECT_EQ(!app.Find("Box")->IsActiveSelf(), tapped) << far << " " << mask;
  }
}

TEST(Taps, AControllerWithoutItsGestureOrCameraSaysSoOnceAndTheSceneGoesOn) {
  TestApp app;
  app.Load(R"([{"name": "Bare", "components": {"TapController": {}}}, {"name": "Next"}])");
  app.Step();
  const Ref<TapController> taps = app.Find<TapController>("Bare");
  taps->SetEnabled(false);
  taps->SetEnabled(true);
  app.Step();
  EXPECT_EQ(app.log.Count("Error TapGesture component not found"), 1);
  EXPECT_EQ(app.log.Count("Error Camera component not found"), 1);
  app.log.TakeErrors();
  EXPECT_TRUE(taps->IsEnabled());
  EXPECT_TRUE(app.Find("Next"));
}

TEST(Taps, ATouchActionPassesEveryTapOnAtOnceInPixelsAndAsAShareOfTheScreen) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Camera", "tag": "MainCamera",
     "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TapGesture": {}, "TapTouchAction": {}}}])");
  app.Step();
  const Ref<TapTouchAction> action = app.Find<TapTouchAction>("Camera");
  std::vector<std::string> heard;
  Vec2 pixels{-1}, share{-1};
  action->actions.Add(action.Get(), [&] { heard.emplace_back("tap"); });
  action->actionsPixelScreenPos.Add(action.Get(), [&](Vec2 at) {
    heard.emplace_back("pixels");
    pixels = at;
  });
  action->actionsNormalizedScreenPos.Add(action.Get(), [&](Vec2 at) {
    heard.emplace_back("share");
    share = at;
  });
  user.Tap(Vec2(320, 540));
  EXPECT_THAT(heard, testing::ElementsAre("tap", "pixels", "share")) << "At once: no run of taps is awaited";
  EXPECT_EQ(pixels, Vec2(320, 540));
  EXPECT_EQ(share, Vec2(0.25f, 0.75f));
  user.Tap(Vec2(320, 540));
  EXPECT_EQ(heard.size(), 6u);
}

class TapToWalk : public testing::Test {
 protected:
  TapToWalk() {
    app.Write("pin.template.json", R"({"name": "Pin"})");
    app.Load(R"([{"name": "Site", "components": {"NavigationMesh": {}},
       "children": [{"name": "Floor", "position": [0, -0.5, 0], "components": {"BoxCollider": {"size": [20, 1, 20]}}}]},
      {"name": "Body", "position": [0, 0.92, 0],
       "components": {"CharacterController": {"radius": 0.3, "height": 1.8}, "FullScreenTouchLayer": {},
                      "TransformGesture": {}, "TapGesture": {}, "CameraTouchWalker": {"cameraWalker": "#Eye"},
                      "NavigationAgent": {"speed": 3, "stoppingDistance": 0.1, "baseOffset": 0.92},
                      "VeltoraNavWalkerTap": {"walker": "#Body", "mCamera": "#Eye", "mask": -1, "mAgent": "#Body",
                                              "navDstIndicator": "@pin"}},
       "children": [{"name": "Eye", "tag": "MainCamera", "position": [0, 0.8, 0], "rotation": [30, 0, 0],
                     "components": {"Camera": {}}}]}])");
    app.Step(2);
    walker = app.Find<CameraTouchWalker>("Body");
    tap = app.Find<VeltoraNavWalkerTap>("Body");
  }

  TestApp app;
  TestUser user{app};
  Ref<CameraTouchWalker> walker;
  Ref<VeltoraNavWalkerTap> tap;
  const Vec2 middle{640, 360};
};

TEST_F(TapToWalk, TheAgentCarriesTheBodyToTheTappedGroundWhileTheWalkerRests) {
  user.Tap(middle);
  app.StepSeconds(0.6);
  ASSERT_TRUE(tap->IsWalking());
  EXPECT_FALSE(walker->IsEnabled());
  const Ref<SceneObject> pin = tap->indicatorInstance;
  ASSERT_TRUE(pin);
  EXPECT_NEAR(pin->Position().z, 1.72f / std::tan(30 * kDegreesToRadians), 0.15f);

  app.StepSeconds(0.4);
  user.Tap(middle);  // A new walk from where it stands.
  app.StepSeconds(0.6);
  EXPECT_FALSE(walker->IsEnabled());
  EXPECT_EQ(tap->indicatorInstance, pin) << "The marker is reused";
  app.StepSeconds(3);
  EXPECT_FALSE(tap->IsWalking());
  EXPECT_TRUE(walker->IsEnabled());
  EXPECT_FALSE(pin->IsActiveSelf());
  const Vec3 arrived = walker->Owner().Position();
  EXPECT_GT(arrived.z, 4);
  app.StepSeconds(1);
  EXPECT_LT(glm::distance(walker->Owner().Position(), arrived), 0.02f) << "The walker stands still afterwards";
}

TEST_F(TapToWalk, AWalkWithoutTimeEndsAtOnceAndDisablingEndsAWalk) {
  tap->moveTime = 0;
  user.Tap(middle);
  app.StepSeconds(0.6);
  EXPECT_FALSE(tap->IsWalking());
  EXPECT_FALSE(tap->indicatorInstance->IsActiveSelf());
  EXPECT_TRUE(walker->IsEnabled());

  tap->moveTime = 10;
  user.Tap(middle);
  app.StepSeconds(0.6);
  ASSERT_TRUE(tap->IsWalking());
  tap->SetEnabled(false);
  EXPECT_TRUE(walker->IsEnabled());
  const Vec3 left = walker->Owner().Position();
  app.StepSeconds(0.5);
  const Vec3 now = walker->Owner().Position();
  EXPECT_LT(glm::distance(Vec2(now.x, now.z), Vec2(left.x, left.z)), 0.02f) << "It may settle onto the floor";
}

TEST_F(TapToWalk, GroundBeyondTheRayIsOutOfReach) {
  tap->maxDistance = 3;  // The ground in the middle of the view lies 1.72 / sin 30 = 3.44 away.
  user.Tap(middle);
  app.StepSeconds(0.6);
  EXPECT_FALSE(tap->IsWalking());
  EXPECT_FALSE(tap->indicatorInstance);
  tap->maxDistance = 3.6f;
  user.Tap(middle);
  app.StepSeconds(0.6);
  EXPECT_TRUE(tap->IsWalking());
}

TEST_F(TapToWalk, AnAgentThatStopsRightOnItsDestinationEndsTheWalkOnArrival) {
  // Arrived with nothing left to walk, it does not wait for the rest of its time to give the walker back.
  app.Find<NavigationAgent>("Body")->stoppingDistance = 0;
  user.Tap(middle);
  app.StepSeconds(3.5);
  EXPECT_FALSE(tap->IsWalking());
  EXPECT_TRUE(walker->IsEnabled());
  EXPECT_FALSE(tap->indicatorInstance->IsActiveSelf());
}

TEST_F(TapToWalk, TheTeleportPutsTheWalkerOnTheGroundBelowItsTargetFacingItsWay) {
  const Ref<SceneObject> spot = SceneObject::Create("Spot");
  spot->SetPosition({4, 3, 6});
  spot->SetEuler({0, 90, 0});
  const Ref<TeleportWalkerHelper> teleport = spot->Add<TeleportWalkerHelper>();
  teleport->target = spot;
  teleport->Teleport();
  const SceneObject& body = walker->Owner();
  EXPECT_NEAR(body.Position().x, 4, 0.01f);
  EXPECT_NEAR(body.Position().z, 6, 0.01f);
  EXPECT_LT(body.Position().y, 1.5f) << "On the floor, not in the air";
  EXPECT_NEAR(body.Forward().x, 1, 0.01f);

  // Told not to take the target's direction, it keeps its own.
  teleport->lookAtTargetDirection = false;
  spot->SetPosition({-4, 3, 2});
  spot->SetEuler({0, 180, 0});
  teleport->Teleport();
  EXPECT_NEAR(body.Position().x, -4, 0.01f);
  EXPECT_NEAR(body.Forward().x, 1, 0.01f);
}

}  // namespace
}  // namespace veltora
