#include <gmock/gmock.h>

#include "engine/physics/navigation.h"
#include "support/test_user.h"
#include "viewer/taps/nav_walker_tap.h"

namespace veltora {
namespace {

TEST(PavilionJourney, AVisitorWalksFromTheGardenIntoTheLobbyAndIsCarriedUpstairsToTheLibrary) {
  TestApp app;
  TestUser user(app);
  app.Open(VELTORA_SOURCE_DIR "/sample/products/pavilion:" VELTORA_BUILD_DIR
                              "/sample/generated/pavilion:" VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR
                              "/sample/generated/installation");
  ASSERT_TRUE(Scenes().Load("pavilion"));
  app.Step();
  user.Click("ToWalk");
  EXPECT_FALSE(app.Find("Camera")->IsActiveSelf()) << "The orbiting view gives way";
  EXPECT_TRUE(user.Sees("Tap the floor to go there"));
  app.Step(30);
  const Ref<SceneObject> walker = app.Find("Walk/Walker");
  const Ref<CameraTouchWalker> legs = walker->Get<CameraTouchWalker>();
  EXPECT_TRUE(legs->IsGrounded());
  EXPECT_NEAR(walker->Position().y, -0.03f + 0.87f, 0.05f) << "Standing on the lawn";

  // A finger held a fifth of the screen up walks north, through the entrance.
  const Vec2 middle{640, 360};
  user.Send(FingerChanged{0, TouchPhase::Began, middle});
  user.Send(FingerChanged{0, TouchPhase::Moved, middle + Vec2(0, 144)});
  for (int i = 0; i < 60 * 12 && walker->Position().z < -2.5f; ++i) app.Step();
  user.Send(FingerChanged{0, TouchPhase::Ended, middle + Vec2(0, 144)});
  EXPECT_GT(walker->Position().z, -2.5f) << "In the lobby";
  EXPECT_NEAR(walker->Position().y, 0.87f, 0.05f);

  // The agent finds the stairs to the library on the upper floor.
  const Ref<NavigationAgent> agent = walker->Get<NavigationAgent>();
  legs->SetEnabled(false);
  agent->Warp(walker->Position());
  agent->updatePosition = true;
  ASSERT_TRUE(agent->SetDestination({2.6f, 3.35f, 1.6f}));
  for (int i = 0; i < 60 * 40 && agent->RemainingDistance() > agent->stoppingDistance; ++i) app.Step();
  EXPECT_LT(glm::distance(walker->Position(), Vec3(2.6f, 3.35f + 0.87f, 1.6f)), 0.4f);
  user.Screenshot("pavilion_library");

  user.Click("ToOrbit");
  EXPECT_TRUE(app.Find("Camera")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Walk")->IsActiveSelf());
  EXPECT_TRUE(user.Sees("Pinch or scroll to zoom"));
}

}  // namespace
}  // namespace veltora
