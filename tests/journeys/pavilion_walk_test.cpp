/*
 * Plays a visitor to the pavilion through simulated mouse and touch input and reads the outcome
 * from scene objects. The fixture loads the scene afresh for each test and steps it once. The
 * walking tests switch to the walk view, let the walker settle, then steer by held finger, by
 * navigation agent or by tap, and compare positions before and after. The site map tests note
 * which map point lies between the fingers, move them, and measure how far that point has slid on
 * the screen. Input only shows in the scene as the app is stepped, so measurements follow the
 * steps.
 */
#include <gmock/gmock.h>

#include "engine/input/devices/input.h"
#include "engine/physics/navigation.h"
#include "engine/render/components/camera.h"
#include "engine/ui/canvas/canvas.h"
#include "support/test_user.h"
#include "viewer/taps/nav_walker_tap.h"

namespace veltora {
namespace {

/// The Pavilion as it ships, opened by the catalogue.
class PavilionJourney : public testing::Test {
 protected:
  // The search path joins four folders with colons: the product's and the installation's, each as
  // source and as generated. A failed load is fatal here, so the test's body does not run on an
  // empty scene.
  void SetUp() override {
    app.Open(VELTORA_SOURCE_DIR "/sample/products/pavilion:" VELTORA_BUILD_DIR
                                "/sample/generated/pavilion:" VELTORA_SOURCE_DIR
                                "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    ASSERT_TRUE(Scenes().Load("pavilion"));
    app.Step();
  }

  /// The site map's zooming picture.
  const SceneObject& OpenSiteMap() {
    user.Click("OpenSiteMap");
    app.StepSeconds(2);
    return *app.Find("Zoom");
  }
  /// Measured from the map's lower left corner, which does not move with its pivot.
  static Vec2 MapPointUnder(const SceneObject& map, Vec2 screen) {
    // Subtracting the rectangle's minimum turns a position relative to the pivot into one relative
    // to the corner, so readings taken before and after a pinch compare even if the pivot has
    // moved between them.
    const Rectangle& rectangle = *map.Get<Rectangle>();
    return ScreenPointToLocal(map, screen, nullptr).value_or(Vec2(1e9f)) - rectangle.LocalRect().Min();
  }
  /// How far on the screen the map's point `held` lies from `screen`.
  static float Slid(const SceneObject& map, Vec2 screen, Vec2 held) {
    // The difference is in the map's own units, so it is scaled by the zoom: 0.25 units at a zoom
    // of 2 count as 0.5. Only x is read, which relies on the map being scaled alike both ways.
    return glm::length((MapPointUnder(map, screen) - held) * map.LocalScale().x);
  }

  // Declared before `user`, which is built from it: members are initialized in this order and
  // destroyed in reverse.
  TestApp app;
  TestUser user{app};
};

TEST_F(PavilionJourney, AVisitorWalksFromTheGardenIntoTheLobbyAndIsCarriedUpstairsToTheLibrary) {
  user.Click("ToWalk");
  EXPECT_FALSE(app.Find("Camera")->IsActiveSelf()) << "The orbiting view gives way";
  EXPECT_TRUE(user.Sees("Tap the floor to go there"));
  // Time to come to rest on the ground before its height is checked.
  app.Step(30);
  const Ref<SceneObject> walker = app.Find("Walk/Walker");
  const Ref<CameraTouchWalker> legs = walker->Get<CameraTouchWalker>();
  EXPECT_TRUE(legs->IsGrounded());
  // The walker's position lies 0.87 above the floor it stands on; the same offset returns in the
  // later height checks. The lawn is at -0.03, the lobby's floor at 0.
  EXPECT_NEAR(walker->Position().y, -0.03f + 0.87f, 0.05f) << "Standing on the lawn";

  // A finger held a fifth of the screen up walks north, through the entrance.
  const Vec2 middle{640, 360};
  // The finger moves once and then stays down without further events; it is the holding that keeps
  // the visitor walking while the loop steps.
  user.Send(FingerChanged{0, TouchPhase::Began, middle});
  user.Send(FingerChanged{0, TouchPhase::Moved, middle + Vec2(0, 144)});
  // Ends as soon as the lobby is reached, or after 720 steps, so that a blocked visitor fails the
  // check below instead of hanging the test.
  for (int i = 0; i < 60 * 12 && walker->Position().z < -2.5f; ++i) app.Step();
  user.Send(FingerChanged{0, TouchPhase::Ended, middle + Vec2(0, 144)});
  EXPECT_GT(walker->Position().z, -2.5f) << "In the lobby";
  EXPECT_NEAR(walker->Position().y, 0.87f, 0.05f);

  // The agent finds the stairs to the library on the upper floor.
  const Ref<NavigationAgent> agent = walker->Get<NavigationAgent>();
  // Finger control goes off first, so that it and the agent do not both move the walker. The agent
  // is then put where the walker has got to, and only after that allowed to drive its position.
  legs->SetEnabled(false);
  agent->Warp(walker->Position());
  agent->updatePosition = true;
  ASSERT_TRUE(agent->SetDestination({2.6f, 3.35f, 1.6f}));
  for (int i = 0; i < 60 * 40 && agent->RemainingDistance() > agent->stoppingDistance; ++i) app.Step();
  // The goal is the floor's 3.35 plus 0.87, so 4.22. With a tolerance of 0.4, a visitor left on
  // the lower floor directly below would fail.
  EXPECT_LT(glm::distance(walker->Position(), Vec3(2.6f, 3.35f + 0.87f, 1.6f)), 0.4f);
  user.Screenshot("pavilion_library");

  user.Click("ToOrbit");
  EXPECT_TRUE(app.Find("Camera")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Walk")->IsActiveSelf());
  EXPECT_TRUE(user.Sees("Pinch or scroll to zoom"));
}

TEST_F(PavilionJourney, TheWalksHintTellsAMouseHowToLookAroundAndTheRightButtonDoesSoWithoutWalking) {
  user.Click("ToWalk");
  app.Step(30);
  EXPECT_TRUE(user.Sees("Right-drag or two fingers to look"));
  const Ref<SceneObject> walker = app.Find("Walk/Walker");
  const Vec3 standing = walker->Position(), facing = walker->Forward();
  // 320 of the screen's 1280 pixels. A dot product under 0.9 between the two facings means a turn
  // of more than about 26 degrees.
  user.Drag(Vec2(640, 360), Vec2(320, 0), MouseButton::Right);
  app.Step(30);
  EXPECT_LT(glm::dot(facing, walker->Forward()), 0.9f) << "A quarter of the screen turns the visitor round";
  EXPECT_LT(glm::distance(standing, walker->Position()), 0.05f) << "Looking round is no step";
}

TEST_F(PavilionJourney, TapsWalkTheVisitorUpTheStairsOntoTheUpperFloorAndThenTheFingerLeadsAgain) {
  user.Click("ToWalk");
  app.Step(30);
  const Ref<SceneObject> walker = app.Find("Walk/Walker");
  const Ref<CameraTouchWalker> legs = walker->Get<CameraTouchWalker>();
  const Ref<VeltoraNavWalkerTap> taps = walker->Get<VeltoraNavWalkerTap>();
  const Ref<Camera> eye = app.Find<Camera>("WalkerEye");

  // At the foot of the stairs, facing up them.
  app.Load(R"([{"name": "Foot", "position": [-0.3, 1, 4], "rotation": [0, 90, 0]}])");
  // Needs the object loaded just above. Its turn of 90 degrees about y faces the walker along x,
  // the way in which the points tapped below lie.
  legs->SpawnAtPosition(app.Find("Foot"));
  app.Step(30);
  ASSERT_TRUE(legs->IsGrounded());
  // Projects a point of the world through the walker's camera and taps there. The depth must be
  // positive, since a point behind the camera has no true place on the screen.
  const auto tapAt = [&](Vec3 point) {
    const Vec3 screen = eye->WorldToScreenPoint(point);
    ASSERT_GT(screen.z, 0);
    user.Tap(Vec2(screen));
    // Waiting for the walk to begin comes first: without it the second wait could be over before
    // the agent has set off.
    user.WaitUntil([&] { return taps->IsWalking(); });
    EXPECT_FALSE(legs->IsEnabled()) << "The finger rests while the agent walks";
    user.WaitUntil([&] { return !taps->IsWalking(); });
  };

  // Halfway up the stairs the upper floor comes into view over its edge; a tap there takes the visitor onto it.
  tapAt({4.4f, 3.35f * 3.9f / 5.4f, 4});
  // The tap aimed at 3.35 * 3.9 / 5.4, about 2.42, so a floor height of 2 allows for stopping a
  // little short.
  EXPECT_GT(walker->Position().y, 2 + 0.87f);
  tapAt({8, 3.35f, 4});
  EXPECT_LT(glm::distance(walker->Position(), Vec3(8, 3.35f + 0.87f, 4)), 0.5f);
  user.Screenshot("pavilion_upper_floor");

  // Control is back with the finger: holding it up the screen walks on, and the visitor stops when it lifts.
  ASSERT_TRUE(legs->IsEnabled());
  const Vec3 arrived = walker->Position();
  const Vec2 middle{640, 360};
  user.Send(FingerChanged{0, TouchPhase::Began, middle});
  user.Send(FingerChanged{0, TouchPhase::Moved, middle + Vec2(0, 144)});
  app.Step(30);
  user.Send(FingerChanged{0, TouchPhase::Ended, middle + Vec2(0, 144)});
  EXPECT_GT(glm::distance(walker->Position(), arrived), 0.3f);
  // Taken after the finger has lifted, so any drift in the next 30 steps shows as movement.
  const Vec3 stopped = walker->Position();
  app.Step(30);
  EXPECT_LT(glm::distance(walker->Position(), stopped), 1e-3f);
}

TEST_F(PavilionJourney, TheSiteMapPinchedAsFingersLandKeepsThePointBetweenThemAndTheFingerLeftDragsItOn) {
  const SceneObject& map = OpenSiteMap();
  const auto under = [&](Vec2 point) { return MapPointUnder(map, point); };
  const Vec2 middle = user.Locate("MapView");
  // Together, and as fingers do land: the first has moved a little before the second comes.
  for (const int early : {0, 2}) {
    // Where the first finger is when the second lands: 60 left of the middle, or 70 after two
    // early moves of 5. The midpoint is then the middle itself or 5 to its left.
    const Vec2 first = middle - Vec2(60 + 5.0f * early, 0), second = middle + Vec2(60, 0);
    user.Send(FingerChanged{1, TouchPhase::Began, middle - Vec2(60, 0)});
    for (int step = 1; step <= early; ++step)
      user.Send(FingerChanged{1, TouchPhase::Moved, middle - Vec2(60 + 5.0f * step, 0)});
    user.Send(FingerChanged{2, TouchPhase::Began, second});
    const Vec2 between = (first + second) / 2.0f;
    // Read only once both fingers are down, so that the first finger's early drag does not count
    // as sliding.
    const Vec2 held = under(between);
    const float zoom = map.LocalScale().x;
    for (int step = 1; step <= 8; ++step) {
      // Posted ahead of the second finger's move so that the pair travels together. Both go 10
      // outwards, which leaves the midpoint alone while their distance grows from 120 to 280, or
      // from 130 to 290 with the early moves.
      Input().Post(FingerChanged{1, TouchPhase::Moved, first - Vec2(10.0f * step, 0)});
      user.Send(FingerChanged{2, TouchPhase::Moved, second + Vec2(10.0f * step, 0)});
    }
    EXPECT_GT(map.LocalScale().x, zoom) << early;
    EXPECT_LT(Slid(map, between, held), 1) << early;
    Input().Post(FingerChanged{1, TouchPhase::Ended, first - Vec2(80, 0)});
    user.Send(FingerChanged{2, TouchPhase::Ended, second + Vec2(80, 0)});
    app.StepSeconds(1);
    EXPECT_LT(Slid(map, between, held), 1) << early << ": nothing glides on after the pinch";
  }

  // One finger lifts; the other drags the map from where it is, with no jump.
  user.Send(FingerChanged{1, TouchPhase::Began, middle - Vec2(60, 0)});
  user.Send(FingerChanged{2, TouchPhase::Began, middle + Vec2(60, 0)});
  Input().Post(FingerChanged{1, TouchPhase::Moved, middle - Vec2(50, 0)});
  user.Send(FingerChanged{2, TouchPhase::Moved, middle + Vec2(50, 0)});
  user.Send(FingerChanged{2, TouchPhase::Ended, middle + Vec2(50, 0)});
  // Taken after the second finger has lifted, under the one that stays, so a jump at the change
  // from pinch to drag is not what is measured; the drag then carries this point 100 up.
  const Vec2 grabbed = under(middle - Vec2(50, 0));
  for (int step = 1; step <= 5; ++step)
    user.Send(FingerChanged{1, TouchPhase::Moved, middle - Vec2(50, -20.0f * step)});
  app.StepSeconds(0.5);
  EXPECT_LT(Slid(map, middle - Vec2(50, -100), grabbed), 1);
  user.Send(FingerChanged{1, TouchPhase::Ended, middle - Vec2(50, -100)});
}

TEST_F(PavilionJourney, TwoFingersOnTheSiteMapCarryThePointBetweenThemWhetherTheySpreadSlideOrBoth) {
  const SceneObject& map = OpenSiteMap();
  const auto under = [&](Vec2 point) { return MapPointUnder(map, point); };
  const Vec2 middle = user.Locate("MapView");
  Vec2 first = middle - Vec2(40, 0), second = middle + Vec2(40, 0);
  user.Send(FingerChanged{1, TouchPhase::Began, first});
  user.Send(FingerChanged{2, TouchPhase::Began, second});
  // How far each finger moves in one step; a stretch starts where the one before it left the
  // fingers.
  struct Stretch {
    const char* what;
    Vec2 firstStep, secondStep;
  };
  const Stretch stretches[] = {{"spread", {-15, 0}, {15, 0}},
                               {"slide together", {12, -8}, {12, -8}},
                               {"spread while sliding", {-14, 5}, {6, 5}},
                               {"one finger alone", {0, 0}, {-10, 12}}};
  for (const Stretch& stretch : stretches) {
    for (int step = 0; step < 5; ++step) {
      // Read anew at each step, so the tolerance applies to a single step and small errors do not
      // add up. With one finger alone the midpoint still shifts, by half that finger's move: (-5,
      // 6).
      const Vec2 held = under((first + second) / 2.0f);
      first += stretch.firstStep;
      second += stretch.secondStep;
      Input().Post(FingerChanged{1, TouchPhase::Moved, first});
      user.Send(FingerChanged{2, TouchPhase::Moved, second});
      EXPECT_LT(Slid(map, (first + second) / 2.0f, held), 1) << stretch.what << " " << step;
    }
  }
  // The fingers start 80 apart and end about 286 apart, so the map must have grown.
  EXPECT_GT(map.LocalScale().x, 1);
  const Vec2 held = under((first + second) / 2.0f);
  Input().Post(FingerChanged{1, TouchPhase::Ended, first});
  user.Send(FingerChanged{2, TouchPhase::Ended, second});
  app.StepSeconds(1);
  EXPECT_LT(Slid(map, (first + second) / 2.0f, held), 1) << "nothing glides on after them";
}

}  // namespace
}  // namespace veltora
