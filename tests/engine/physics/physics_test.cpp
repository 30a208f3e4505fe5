/*
 * Builds small scenes from JSON, steps them frame by frame and checks what the physics and
 * navigation code answers: ray hits, trigger and contact events, falling bodies, character moves
 * and agent paths. A typical test loads a scene, steps it so the colliders are in place, changes a
 * transform or a setting, and then queries again, either at once or after more steps. Event tests
 * attach a log to an object and drain it between phases, so each check sees just the lines written
 * since the last drain. The character tests share a fixture with a floor, stairs and a wall.
 * Expected numbers follow from the sizes and positions in the scene text, so the two must be
 * changed together.
 */
#include "engine/physics/physics.h"

#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/navigation.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/assets/mesh.h"
#include "support/address_space.h"
#include "support/test_app.h"

namespace veltora {
namespace {

/// Writes down the events of its object as "enter Name", "exit Name", "hit Name", "left Name", "enter2d Name"...
class EventLog final : public Component, public PhysicsEventHandler {
 public:
  // Kept in order of arrival. A log is looked up by the object it sits on, so the lines say who
  // was met, not who did the meeting.
  std::vector<std::string> lines;

  void OnTriggerEnter(Collider& other) override { lines.push_back("enter " + other.Name()); }
  void OnTriggerExit(Collider& other) override { lines.push_back("exit " + other.Name()); }
  void OnCollisionEnter(const Collision& collision) override { lines.push_back("hit " + collision.Object().name); }
  void OnCollisionExit(const Collision& collision) override { lines.push_back("left " + collision.Object().name); }
  void OnTriggerEnter2D(Collider2D& other) override { lines.push_back("enter2d " + other.Name()); }
  void OnTriggerExit2D(Collider2D& other) override { lines.push_back("exit2d " + other.Name()); }
  void OnCollisionEnter2D(const Collision2D& collision) override {
    lines.push_back("hit2d " + collision.collider->Name());
  }
};

// Empties the log as it reads it, so the next check starts from nothing and a stale event cannot
// satisfy it. Reading `lines` directly leaves them in place for later checks.
std::vector<std::string> TakeLines(const Ref<EventLog>& log) { return std::exchange(log->lines, {}); }

/// The name of the collider a ray hit, or nothing when it hit none.
std::optional<std::string> HitName(const std::optional<RaycastHit>& hit) {
  if (!hit) return std::nullopt;
  return std::string(hit->collider->Name());
}

// The ray is cast before the world is looked for, so this also shows that a query finding nothing
// does not bring a world into being.
TEST(Physics, AScenewithoutCollidersHasNoWorld) {
  TestApp app;
  app.Load(R"([{"name": "Lamp", "components": {"Camera": {}}}])");
  app.Step(3);
  EXPECT_FALSE(Raycast(Ray{{0, 0, -5}, kForward}));
  EXPECT_FALSE(PhysicsWorld::Find());
}

// The sanitizers map memory of their own as they go and stop at their own checks once the address space has run
// out, so a process of a sanitized build cannot be held to its last megabyte: this runs in the other builds.
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
TEST(Physics, AWorldThatFindsNoMemoryForItsPoolsIsRefusedAndNothingWritesThroughTheRefusal) {
  TestApp app;
  // In a process of its own, whose address space ends just past what it uses: the world's pools take megabytes.
  const int code = RunInOwnProcess([] {
    // The exit codes keep the outcomes apart: 2 when the address space could not be limited to 1
    // MiB more, 0 when the world was built after all, 1 when it was refused with bad_alloc. Just
    // the last one passes, so a limit that did not take hold cannot look like success.
    if (!LeaveRoomOf(std::uint64_t{1} << 20)) return 2;
    try {
      const PhysicsWorld world;
      return 0;
    } catch (const std::bad_alloc&) {
      return 1;
    }
  });
  EXPECT_EQ(code, 1) << "-1 when a signal ended it";
}
#endif

// The ray starts at the origin, inside Ball, and passes Zone (a trigger) and Ghost (layer 2)
// before it reaches Wall. A default query has to skip the first three, each for a different
// reason.
TEST(Physics, RaysSeeThisFramesMovesIgnoreTheColliderTheyStartInAndKeepToTheirLayers) {
  TestApp app;
  app.Load(R"([{"name": "Wall", "position": [0, 0, 5], "components": {"BoxCollider": {"size": [4, 4, 1]}}},
               {"name": "Ball", "components": {"SphereCollider": {"radius": 1}}},
               {"name": "Ghost", "layer": 2, "position": [0, 0, 3], "components": {"BoxCollider": {}}},
               {"name": "Zone", "position": [0, 0, 2], "components": {"BoxCollider": {"isTrigger": true}}}])");
  app.Step();
  const Ray ahead{{}, kForward};
  std::optional<RaycastHit> hit = Raycast(ahead);
  ASSERT_TRUE(hit);
  EXPECT_EQ(HitName(hit), "Wall");
  // Wall is 1 thick and centred at z 5, so its near face lies at 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);  // NOLINT(bugprone-unchecked-optional-access): asserted above
  EXPECT_NEAR(hit->normal.z, -1, 1e-3f);    // NOLINT(bugprone-unchecked-optional-access): asserted above

  // No step follows the move: the ray itself has to see the new pose. The near face is now at 10 -
  // 0.5 = 9.5, which also puts it past the limit of 9 below.
  app.Find("Wall")->SetPosition({0, 0, 10});
  hit = Raycast(ahead);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);  // NOLINT(bugprone-unchecked-optional-access): asserted above
  EXPECT_FALSE(Raycast(ahead, 9));

  // With its layer let in, Ghost at z 3 is nearer than Wall. Zone is nearer still but stays out,
  // as triggers are skipped unless asked for.
  EXPECT_EQ(HitName(Raycast(ahead, kInfinity, kAllLayers)), "Ghost");
  EXPECT_EQ(HitName(Raycast(ahead, kInfinity, kDefaultRaycastLayers, QueryTriggers::Collide)), "Zone");
  // Zone, Ghost and Wall. Ball is not counted, since the ray starts inside it.
  EXPECT_EQ(RaycastAll(ahead, kInfinity, kAllLayers, QueryTriggers::Collide).size(), 3u);
  // Started outside Ball, the same direction does meet it, so it was the starting point that hid
  // Ball before.
  EXPECT_EQ(HitName(Raycast(Ray{{0, 0, -5}, kForward})), "Ball");
}

TEST(Physics, RaysMeetTheFrontFacesOfAMeshAsItIsScaledMirroredMovedAndHidden) {
  TestApp app;
  // A solid on a layer of its own under a part, which scales, moves and hides it.
  app.Load(R"([{"name": "Part", "position": [0, 0, 5], "scale": 2, "children": [
                 {"name": "Solid", "layer": 8, "components": {"MeshCollider": {"sharedMesh": "@builtin/Cube"}}}]},
               {"name": "Sheet", "position": [0, 3, 5], "components": {"MeshCollider": {"sharedMesh": "@builtin/Quad"}}}])");
  app.Step();
  const std::uint32_t solids = 1u << 8;
  // Gives -1 for a miss, a value no hit distance can take, so hits and misses can be compared
  // alike.
  const auto distance = [&](Vec3 from, Vec3 direction, std::uint32_t mask) {
    const std::optional<RaycastHit> hit = Raycast(Ray{from, direction}, kInfinity, mask);
    return hit ? hit->distance : -1.0f;
  };
  // The scale of 2 comes from the parent: the cube reaches 1 either side of z 5, so its near face
  // is at 4.
  EXPECT_NEAR(distance({}, kForward, solids), 4, 1e-3f) << "its scale";
  EXPECT_EQ(distance({}, kForward, 1), -1) << "on another layer";
  EXPECT_NEAR(distance({0, 0, 10}, -kForward, kAllLayers), 4, 1e-3f) << "from the other side";

  // A sheet has one face: a ray from behind passes through it, as the eye sees through its back.
  EXPECT_NEAR(distance({0, 3, 0}, kForward, kAllLayers), 5, 1e-3f);
  EXPECT_EQ(distance({0, 3, 10}, -kForward, kAllLayers), -1);

  // Mirrored, the faces still face out: the ray meets the near one.
  app.Find("Part")->SetLocalScale({-2, 2, 2});
  EXPECT_NEAR(distance({}, kForward, solids), 4, 1e-3f) << "mirrored";
  // Mirrored in depth, a sheet faces the other way, as it is drawn.
  app.Find("Sheet")->SetLocalScale({1, 1, -1});
  EXPECT_NEAR(distance({0, 3, 10}, -kForward, kAllLayers), 5, 1e-3f);
  EXPECT_EQ(distance({0, 3, 0}, kForward, kAllLayers), -1);

  // Just the parent is moved and hidden here, so the child's collider has to follow its ancestor.
  // The near face goes to 8 - 1 = 7.
  app.Find("Part")->SetPosition({0, 0, 8});
  EXPECT_NEAR(distance({}, kForward, solids), 7, 1e-3f) << "moved";
  app.Find("Part")->SetActive(false);
  EXPECT_EQ(distance({}, kForward, solids), -1) << "hidden";
  app.Find("Part")->SetActive(true);
  EXPECT_NEAR(distance({}, kForward, solids), 7, 1e-3f) << "shown again";
}

TEST(Physics, RaysMeetTheTrianglesOfAMeshButNotItsLinesOrPoints) {
  TestApp app;
  // Two squares side by side, a metre across, five metres ahead: the left one of triangles, the right one of lines
  // and points whose indexes, read three at a time, would make the same two triangles.
  MeshData data{.positions = {{-1.5f, -0.5f, 5},
                              {-0.5f, -0.5f, 5},
                              {-0.5f, 0.5f, 5},
                              {-1.5f, 0.5f, 5},
                              {0.5f, -0.5f, 5},
                              {1.5f, -0.5f, 5},
                              {1.5f, 0.5f, 5},
                              {0.5f, 0.5f, 5}},
                .subMeshes = {{0, 1, 2, 0, 2, 3}, {4, 5, 6, 4, 6, 7}, {4, 5, 6, 4, 6, 7}},
                .topologies = {MeshTopology::Triangles, MeshTopology::Lines, MeshTopology::Points}};
  app.Load(R"([{"name": "Squares"}])");
  // The vertices already lie at z 5, so the object stays at the origin and the rays below run
  // straight through the middles of the squares.
  app.Find("Squares")->Add<MeshCollider>()->sharedMesh = MakeAsset<Mesh>(data);
  app.Step();
  // From either side, as a face meets rays from its front alone.
  const auto met = [&](float x) {
    return Raycast(Ray{{x, 0, 0}, kForward}).has_value() || Raycast(Ray{{x, 0, 10}, -kForward}).has_value();
  };
  EXPECT_TRUE(met(-1));
  EXPECT_FALSE(met(1));
}

// Cart has a kinematic body, and its child Crate has a collider but no body of its own, so both
// colliders belong to Cart's body. Events name the single collider, while they reach the log on
// the object with the body.
TEST(Physics, TriggersTellEachColliderThatEntersAndLeavesButNotOneThatIsSwitchedOff) {
  TestApp app;
  app.Load(R"([{"name": "Zone", "components": {"BoxCollider": {"isTrigger": true, "size": [2, 2, 2]}}},
               {"name": "Cart", "position": [5, 0, 0],
                "components": {"RigidBody": {"isKinematic": true}, "BoxCollider": {"size": [0.5, 0.5, 0.5]}},
                "children": [{"name": "Crate", "position": [0, 0.3, 0],
                              "components": {"BoxCollider": {"size": [0.3, 0.3, 0.3]}}}]},
               {"name": "Rock", "position": [0, 0, 0.5], "components": {"SphereCollider": {"radius": 0.2}}}])");
  const Ref<EventLog> zone = app.Find("Zone")->Add<EventLog>();
  const Ref<EventLog> cart = app.Find("Cart")->Add<EventLog>();
  app.Step(3);
  // Rock lies inside Zone from the start, but neither has a body, and a pair of still colliders
  // reports nothing.
  EXPECT_THAT(zone->lines, testing::IsEmpty()) << "Nothing moves the rock";

  app.Find("Cart")->SetPosition({0, 0, 0});
  app.Step(3);
  // The two colliders arrive in the same move, so their order is left open.
  EXPECT_THAT(TakeLines(zone), testing::UnorderedElementsAre("enter Cart", "enter Crate"));
  // One line for each of the body's colliders that entered, Crate's included, though the log sits
  // on Cart.
  EXPECT_THAT(TakeLines(cart), testing::ElementsAre("enter Zone", "enter Zone"));

  // Crate alone leaves: its underside is at 3 - 0.15 = 2.85, above Zone's top at 1, while Cart
  // stays inside.
  app.Find("Crate")->SetPosition({0, 3, 0});
  app.Step(3);
  EXPECT_THAT(TakeLines(zone), testing::ElementsAre("exit Crate"));

  app.Find("Cart")->SetActive(false);
  app.Step(3);
  // Switching a collider off inside a trigger is not reported as leaving.
  EXPECT_THAT(TakeLines(zone), testing::IsEmpty());
  app.Find("Cart")->SetActive(true);
  app.Step(3);
  // Switched on again, Cart counts as entering anew. Crate is back as well but still hangs above
  // Zone, so it adds no line.
  EXPECT_THAT(TakeLines(zone), testing::ElementsAre("enter Cart"));
}

// Two pairs that do report, unlike two still colliders: a trigger without a body and a character,
// and a trigger carried by a kinematic body and a still collider. Field is a child of Drone, so
// its events are read from the log on Drone.
TEST(Physics, AStillTriggerMeetsACharacterAndACarriedOneMeetsWhatStandsStill) {
  TestApp app;
  app.Load(R"([{"name": "Zone", "components": {"BoxCollider": {"isTrigger": true, "size": [2, 2, 2]}}},
               {"name": "Walker", "position": [5, 0, 0], "components": {"CharacterController": {"height": 1}}},
               {"name": "Rock", "position": [10, 0, 0], "components": {"SphereCollider": {"radius": 0.2}}},
               {"name": "Drone", "position": [20, 0, 0], "components": {"RigidBody": {"isKinematic": true}},
                "children": [{"name": "Field", "components": {"SphereCollider": {"isTrigger": true}}}]}])");
  const Ref<EventLog> zone = app.Find("Zone")->Add<EventLog>();
  const Ref<EventLog> drone = app.Find("Drone")->Add<EventLog>();
  app.Step(3);
  // The character is placed by its transform alone, without a Move, and still has to be noticed.
  app.Find("Walker")->SetPosition({});
  app.Find("Drone")->SetPosition({10, 0, 0});
  app.Step(3);
  EXPECT_THAT(TakeLines(zone), testing::ElementsAre("enter Walker"));
  EXPECT_THAT(TakeLines(drone), testing::ElementsAre("enter Rock"));
}

// None of these objects has a body: flat colliders report to each other when a transform is simply
// written, where the solid ones above stay silent.
TEST(Physics, FlatCollidersReportTriggersAndContactsAmongThemselves) {
  TestApp app;
  app.Load(R"([{"name": "Gate", "components": {"BoxCollider2D": {"isTrigger": true}}},
               {"name": "Coin", "position": [3, 0, 0], "components": {"CircleCollider2D": {"radius": 0.25}}},
               {"name": "Post", "position": [6, 0, 0], "components": {"BoxCollider2D": {}}}])");
  const Ref<EventLog> gate = app.Find("Gate")->Add<EventLog>();
  const Ref<EventLog> post = app.Find("Post")->Add<EventLog>();
  app.Step(2);
  app.Find("Coin")->SetPosition({0.2f, 0, 0});
  app.Step(2);
  EXPECT_THAT(TakeLines(gate), testing::ElementsAre("enter2d Coin"));
  // A single jump ends one overlap and begins another: Coin leaves Gate and, reaching from x 5.25
  // to 5.75, touches Post at x 6.
  app.Find("Coin")->SetPosition({5.5f, 0, 0});
  app.Step(2);
  EXPECT_THAT(TakeLines(gate), testing::ElementsAre("exit2d Coin"));
  EXPECT_THAT(TakeLines(post), testing::ElementsAre("hit2d Coin"));
  app.Find("Coin")->Get<Collider2D>()->SetEnabled(false);
  app.Step(2);
  EXPECT_THAT(TakeLines(post), testing::IsEmpty());
}

TEST(Physics, ABodyFallsOntoTheFloorStaysPutWhilePausedAndIsPlacedWhereItsTransformIsWritten) {
  TestApp app;
  app.Load(R"([{"name": "Floor", "components": {"BoxCollider": {"size": [10, 1, 10]}}},
               {"name": "Box", "position": [0, 3, 0], "components": {"RigidBody": {}, "BoxCollider": {}}}])");
  const Ref<EventLog> floor = app.Find("Floor")->Add<EventLog>();
  const Ref<SceneObject> box = app.Find("Box");
  app.StepSeconds(0.3);
  // Under earth's gravity 0.3 seconds of fall cover about 0.44, so the bound of 0.3 leaves room
  // for the step size.
  EXPECT_LT(box->Position().y, 3 - 0.3f);
  Physics().paused = true;
  const Vec3 held = box->Position();
  app.StepSeconds(0.5);
  // Compared exactly, since a paused world must not move the body at all.
  EXPECT_EQ(box->Position(), held);
  Physics().paused = false;
  app.StepSeconds(2);
  // The floor's top is at 0.5 and half the box is another 0.5, so it rests with its centre at 1.
  EXPECT_NEAR(box->Position().y, 1, 0.05f);
  EXPECT_THAT(TakeLines(floor), testing::ElementsAre("hit Box"));

  // Writing the transform of a simulated body places it there instead of being overwritten by the
  // next step. Two frames of falling from 5 cost far less than 0.5, and the contact with the floor
  // ends.
  box->SetPosition({2, 5, 0});
  app.Step(2);
  EXPECT_GT(box->Position().y, 4.5f);
  EXPECT_NEAR(box->Position().x, 2, 1e-3f);
  EXPECT_THAT(TakeLines(floor), testing::ElementsAre("left Box"));
}

// Body is simulated before it has a shape, then gains one from a child added mid-fall. If the new
// collider were not joined to it, it would drop through the floor.
TEST(Physics, ABodyWithoutCollidersFallsFreelyAndCarriesAColliderPutUnderIt) {
  TestApp app;
  app.Load(R"([{"name": "Floor", "components": {"BoxCollider": {"size": [10, 1, 10]}}},
               {"name": "Body", "position": [0, 3, 0], "components": {"RigidBody": {}}},
               {"name": "Crate", "position": [4, 0, 4], "components": {"BoxCollider": {}}}])");
  const Ref<SceneObject> body = app.Find("Body");
  app.StepSeconds(0.2);
  EXPECT_LT(body->Position().y, 2.95f);
  // Keeping the local pose would leave Crate at (4, 0, 4) from Body, so the next line brings it to
  // Body's centre.
  app.Find("Crate")->SetParent(body, Keep::LocalPose);
  app.Find("Crate")->SetLocalPosition({});
  app.StepSeconds(2);
  EXPECT_NEAR(body->Position().y, 1, 0.05f);
  // Asks for the hit's object rather than its collider's name: the collider is Crate's, but the
  // object reported is the one with the body.
  EXPECT_THAT(Raycast(Ray{{0, 5, 0}, -kUp}),
              testing::Optional(testing::ResultOf([](const RaycastHit& hit) { return hit.Object().name; }, "Body")));
}

// Walker is 2 high with its position at its middle, so at y 1.02 its feet start 0.02 above the
// floor, whose top is at 0.
class Character : public testing::Test {
 protected:
  Character() {
    // Five steps of 0.2 up to a landing 1 high along +z, then a wall.
    std::string steps;
    for (int i = 1; i <= 5; ++i) {
      // Each step stands on the floor as a solid block: centre 0.1 * i and height 0.2 * i put its
      // top at 0.2 * i, so step 5 ends at 1, level with the landing. Every entry ends in a comma
      // because the text is spliced between two others in the scene's list.
      steps += fmt::format(R"({{"name": "Step{0}", "position": [0, {1}, {2}],
                                "components": {{"BoxCollider": {{"size": [4, {3}, 0.3]}}}}}},)",
                           i, 0.1f * i, 2 + 0.3f * i, 0.2f * i);
    }
    app.Load(fmt::format(
        R"([{{"name": "Floor", "position": [0, -0.5, 0], "components": {{"BoxCollider": {{"size": [10, 1, 20]}}}}}},
      {}
      {{"name": "Landing", "position": [0, 0.5, 5], "components": {{"BoxCollider": {{"size": [4, 1, 2]}}}}}},
      {{"name": "Wall", "position": [0, 2, 6.5], "components": {{"BoxCollider": {{"size": [4, 4, 1]}}}}}},
      {{"name": "Walker", "position": [0, 1.02, 0], "components": {{"CharacterController": {{"radius": 0.3, "height": 2}}}}}}])",
        steps));
    app.Step();
    walker = app.Find<CharacterController>("Walker");
  }
  /// Walks for a number of frames at 2 units a second, falling as it goes.
  void Walk(Vec3 direction, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Scaled by the frame's time, so the speed is per second. The steady push downward keeps the
      // walker on the ground and its grounded state up to date, as a Move applies just what it is
      // given.
      walker->Move((direction * 2.0f + Vec3(0, -1, 0)) * Clock().Delta());
      app.Step();
    }
  }

  // Declared before the walker, so the reference is released before the app is destroyed.
  TestApp app;
  Ref<CharacterController> walker;
};

TEST_F(Character, ClimbsTheStairsAndStopsAtTheWall) {
  // At 60 frames a second this is 4 seconds, or 8 units: more than the 5.7 to the wall, so the
  // walker ends up pushing against it.
  Walk(kForward, 240);
  const Vec3 feet = walker->Owner().Position() - Vec3(0, 1, 0);
  EXPECT_NEAR(feet.y, 1, 0.05f);
  // The wall's near face is at 6.5 - 0.5 = 6, and the walker's middle stops one radius of 0.3
  // short of it.
  EXPECT_NEAR(feet.z, 6 - 0.3f, 0.05f);
  EXPECT_TRUE(walker->IsGrounded());
  EXPECT_TRUE((static_cast<int>(walker->Flags()) & static_cast<int>(CollisionFlags::Sides)) != 0);
}

TEST_F(Character, SlidesAlongAWallItMeetsAtAnAngle) {
  walker->Owner().SetPosition({0, 3.02f, 5});
  Walk(Normalized(Vec3(1, 0, 1)), 60);
  const Vec3 at = walker->Owner().Position();
  // The wall takes away the forward part of the move but not the sideways one: in a second at 2
  // units along the diagonal, x still gains about 1.41.
  EXPECT_NEAR(at.z, 5.7f, 0.05f);
  EXPECT_GT(at.x, 1.2f);
}

TEST_F(Character, WritingItsTransformTeleportsItAndGroundedFollowsItsLastMove) {
  walker->Move({});
  EXPECT_TRUE(walker->IsGrounded());
  walker->Owner().SetPosition({0, 8, 0});
  // A move of nothing still looks for ground afresh from the written position, so the earlier
  // grounded state is dropped, and the position is left exactly as written.
  walker->Move({});
  EXPECT_FALSE(walker->IsGrounded());
  EXPECT_EQ(walker->Owner().Position(), Vec3(0, 8, 0));
  // Much longer than the drop of about 7, so it has to be stopped by the floor on the way rather
  // than just tested where it ends.
  walker->Move({0, -20, 0});
  EXPECT_TRUE(walker->IsGrounded());
  // The floor's top at 0, plus half the height, plus the skin kept between the character and what
  // it touches.
  EXPECT_NEAR(walker->Owner().Position().y, 1 + walker->skinWidth, 0.01f);
  EXPECT_EQ(HitName(Raycast(Ray{{0, 5, 0}, -kUp})), "Walker") << "Rays see its moves";
  EXPECT_EQ(HitName(Raycast(Ray{{0, 1, 0}, -kUp})), "Floor") << "From inside, rays pass out of it";
}

// A character that does not move could keep an old answer about its ground. Each change here takes
// the ground away by a different route, and a zero move has to notice both the change and its
// undoing.
TEST_F(Character, StandingStillItFeelsEveryChangeUnderItsFeet) {
  const Ref<SceneObject> floor = app.Find("Floor");
  const Ref<BoxCollider> box = floor->Get<BoxCollider>();
  struct Change {
    const char* what;
    std::function<void()> make, undo;
  };
  // Each undo puts back the value from the fixture's scene, since the next change starts from the
  // same floor and walker. The functions hold references to the locals above, so they are usable
  // just within this test.
  const std::vector<Change> changes{
      {"the floor switched off", [&] { floor->SetActive(false); }, [&] { floor->SetActive(true); }},
      {"the floor lowered", [&] { floor->SetPosition({0, -1.5f, 0}); }, [&] { floor->SetPosition({0, -0.5f, 0}); }},
      {"the floor made a trigger", [&] { box->isTrigger = true; }, [&] { box->isTrigger = false; }},
      {"the floor made thinner", [&] { box->size = {10, 0.2f, 20}; }, [&] { box->size = {10, 1, 20}; }},
      {"its own centre raised", [&] { walker->center = {0, 1, 0}; }, [&] { walker->center = {}; }},
  };
  for (const auto& [what, make, undo] : changes) {
    // Lets the walker settle, so that an answer kept from a quiet ground would be in place before
    // the change comes.
    for (int i = 0; i < 3; ++i) {
      walker->Move({});
      app.Step();
    }
    ASSERT_TRUE(walker->IsGrounded()) << what;
    make();
    // No step comes between the change and this move: the move itself has to see it.
    walker->Move({});
    EXPECT_FALSE(walker->IsGrounded()) << what;
    undo();
    walker->Move({});
    EXPECT_TRUE(walker->IsGrounded()) << what << " and back";
  }
}

// Here the ground leaves through simulation rather than through a written property. The walker
// gets no push downward, so it stays where it is while the raft drops from under it.
TEST(Physics, ACharacterStandingStillOnABodyFeelsItFallAway) {
  TestApp app;
  app.Load(R"([{"name": "Raft",
                "components": {"BoxCollider": {"size": [4, 0.2, 4]}, "RigidBody": {"isKinematic": true}}},
               {"name": "Walker", "position": [0, 1.12, 0], "components": {"CharacterController": {"height": 2}}}])");
  app.Step();
  const Ref<CharacterController> walker = app.Find<CharacterController>("Walker");
  for (int i = 0; i < 3; ++i) {
    walker->Move({});
    app.Step();
  }
  ASSERT_TRUE(walker->IsGrounded());
  // Turned from kinematic to simulated, the raft begins to fall under gravity. Half a second at 60
  // frames a second is well over the 0.1 checked below.
  app.Find<RigidBody>("Raft")->isKinematic = false;
  for (int i = 0; i < 30; ++i) {
    walker->Move({});
    app.Step();
  }
  EXPECT_LT(app.Find("Raft")->Position().y, -0.1f);
  EXPECT_FALSE(walker->IsGrounded());
}

// The ramp's tilt of 21.8 degrees is a slope of 2 in 5: its 5.4 of length cover about 5 along x
// and rise about 2, joining the ground to the upper floor. Start and goal both lie at z -3, so the
// way through the gap and up the ramp is a long detour.
TEST(Navigation, AnAgentWalksRoundAWallAndUpARampToTheUpperFloor) {
  TestApp app;
  // A ground floor from z -5 to 5 with a wall across at z 0 except at x > 6; a ramp up along +x at z 3..5 from x 5
  // to an upper floor 2 high that lies beyond x 10.
  app.Load(R"([{"name": "Site", "components": {"NavigationMesh": {}},
    "children": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": {"BoxCollider": {"size": [20, 1, 10]}}},
      {"name": "Wall", "position": [-2, 1, 0], "components": {"BoxCollider": {"size": [16, 2, 0.4]}}},
      {"name": "Ramp", "position": [7.5, 1, 4], "rotation": [0, 0, 21.8],
       "components": {"BoxCollider": {"size": [5.4, 0.2, 2]}}},
      {"name": "Upper", "position": [14, 1.9, 0], "components": {"BoxCollider": {"size": [8, 0.2, 10]}}}]},
    {"name": "Visitor", "position": [-5, 0, -3], "components": {"NavigationAgent": {"speed": 4, "stoppingDistance": 0.1}}}])");
  app.Step();
  const Ref<NavigationAgent> agent = app.Find<NavigationAgent>("Visitor");
  ASSERT_TRUE(agent->SetDestination({14, 2, -3}));
  // Starts below the lowest z of the ground, -5, so the first position read replaces it.
  float highest = 0, farthestNorth = -10;
  // The count is a limit for an agent that does not arrive: 15 seconds at 60 frames a second,
  // enough for 60 units at speed 4, about twice the length of the way.
  for (int i = 0; i < 60 * 15 && agent->RemainingDistance() > 0.1f; ++i) {
    app.Step();
    highest = std::max(highest, agent->Owner().Position().y);
    farthestNorth = std::max(farthestNorth, agent->Owner().Position().z);
  }
  EXPECT_LT(glm::distance(agent->Owner().Position(), Vec3(14, 2, -3)), 0.3f);
  // The ramp lies at z 3 to 5, while the wall's gap can be passed near z 0, so reaching past 2.5
  // shows the climb.
  EXPECT_GT(farthestNorth, 2.5f) << "It went by the ramp";
  EXPECT_FALSE(agent->SetDestination({-5, 10, 30})) << "Off the surface";
}

// Mirroring reverses the winding of the triangles, and a floor taken to face down would give no
// surface to walk on, so that no destination could be set.
TEST(Navigation, AMirroredFloorIsWalkedOnAsItIsDrawn) {
  // Floors mirrored along one axis, a box and a mesh, each still facing up as drawn.
  const std::pair<const char*, float> floors[] = {{R"({"BoxCollider": {"size": [20, 1, 10]}})", -0.5f},
                                                  {R"({"MeshCollider": {"sharedMesh": "@builtin/Plane"}})", 0.0f}};
  for (const auto& [floor, height] : floors) {
    SCOPED_TRACE(floor);
    TestApp app;
    // The doubled braces are for fmt, while the floor's own JSON comes in as an argument and keeps
    // single ones. The height brings both surfaces to y 0: the box is 1 thick and so sits at -0.5,
    // the plane is flat.
    app.Load(fmt::format(R"([{{"name": "Site", "components": {{"NavigationMesh": {{}}}},
      "children": [{{"name": "Ground", "position": [0, {}, 0], "scale": [-1, 1, 1], "components": {}}}]}},
      {{"name": "Visitor", "position": [-3, 0, 0], "components": {{"NavigationAgent": {{"speed": 4}}}}}}])",
                         height, floor));
    app.Step();
    EXPECT_TRUE(app.Find<NavigationAgent>("Visitor")->SetDestination({3, 0, 2}));
  }
}

}  // namespace
}  // namespace veltora
