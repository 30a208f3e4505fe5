/*
 * Moves objects in and out of trigger and contact zones and checks what the zones list, raise and
 * log. Detections listens to the event shared by all TriggerDetection zones and writes each
 * message down as a line of text. The Zones fixture slides one visitor along x through two
 * overlapping zones, with a lamp and a rule hanging on the outcome. TriggerDetection counts an
 * object's colliders one by one, while the ContactZone kinds list an object once and drop it at
 * its first exit. Positions take effect in later frames, so checks come after a step.
 */
#include <gmock/gmock.h>

#include "support/test_app.h"
#include "viewer/zones/trigger_detection.h"

namespace veltora {
namespace {

/// What the zones' class-wide event said, as "Object: A, B" or "Object: -".
class Detections final : public Component {
 public:
  std::vector<std::string> lines;
  // The first list that came with a value, kept to the end of the test to show that later changes
  // to the zones do not reach into it.
  std::optional<ZoneList> kept;

 private:
  void OnEnabled() override { Listen(TriggerDetection::Detections().onObjectDetectionChange, &Detections::Heard); }
  // An empty optional means the object is in no zone any more and is written as "-". Otherwise the
  // names follow in the order of the list, newest zone first.
  void Heard(Ref<SceneObject> object, std::optional<ZoneList> zones) {
    std::string line = object->name + ":";
    if (!zones) line += " -";
    // value_or hands back a list of its own, which lives as long as the loop, so an empty optional
    // simply means no rounds.
    for (const Ref<TriggerDetection>& zone : zones.value_or(ZoneList())) line += " " + zone->Name();
    lines.push_back(line);
    // An empty optional assigned here leaves `kept` empty, so it waits for the first message that
    // does carry a list.
    if (!kept) kept = zones;
  }
};

class Zones : public testing::Test {
 protected:
  // A covers x from -2 to 2 and B from 1 to 5, so they overlap between 1 and 2. The visitor has
  // two colliders: a sphere reaching 0.3 to each side, and a box from 0.3 to 0.5 right of its
  // centre. A switches Lamp with its state, B takes only the tag Player, and the rule shows Shown
  // when both zones hold the visitor.
  Zones() {
    app.Load(
        R"([{"name": "A", "position": [0, 0, 0], "components": {"BoxCollider": {"isTrigger": true, "size": [4, 4, 4]},
                  "TriggerDetection": {"onStateChange": {"target": "#Lamp", "call": "SetActive"}}}},
      {"name": "B", "position": [3, 0, 0], "components": {"BoxCollider": {"isTrigger": true, "size": [4, 4, 4]},
                  "TriggerDetection": {"checkTags": true, "tagList": ["Player"]}}},
      {"name": "Lamp", "active": false},
      {"name": "Shown", "active": false},
      {"name": "Visitor", "tag": "Player", "position": [-10, 0, 0],
       "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.3},
                      "BoxCollider": {"center": [0.4, 0, 0], "size": [0.2, 0.2, 0.2]}}},
      {"name": "Rules", "components": {"ObjectDetectionTest": {"items": [
        {"itemName": "both", "triggerNames": ["A", "B"], "checkType": "NeedAll", "targets": ["#Shown"]}]}}}])");
    log = app.Find("Rules")->Add<Detections>();
    visitor = app.Find("Visitor");
    app.Step(2);
  }
  // Sets the place directly, without passing through the points between, then gives the physics
  // and the zones two frames to notice.
  void MoveTo(float x) {
    visitor->SetPosition({x, 0, 0});
    app.Step(2);
  }

  TestApp app;
  Ref<Detections> log;
  Ref<SceneObject> visitor;
};

TEST_F(Zones, AnObjectIsListedOnceInEachZoneNewestFirstAndLeavesWhenItsLastColliderDoes) {
  std::vector<bool> states;
  const Ref<TriggerDetection> zone = app.Find<TriggerDetection>("A");
  zone->onStateChange.Add(zone.Get(), [&](bool on) { states.push_back(on); });
  MoveTo(-1.5f);  // Only the box is inside A.
  MoveTo(0);
  // std::exchange takes the lines and empties the log in one go, so the next check sees only what
  // the next move causes.
  EXPECT_THAT(std::exchange(log->lines, {}), testing::ElementsAre("Visitor: A"));
  const std::string entered = app.log.Text();
  const std::size_t first = entered.find(" enters A, which was False");
  EXPECT_NE(first, std::string::npos);
  // The search starts at the first match, so the entry that found the zone already on has to come
  // after the one that found it off.
  EXPECT_NE(entered.find(" enters A, which was True", first), std::string::npos) << "The second collider";
  EXPECT_TRUE(app.log.Contains("Detect Trigger on Object Visitor - A"));
  EXPECT_TRUE(app.Find("Lamp")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Shown")->IsActiveSelf());

  // At 1.5 the sphere spans 1.2 to 1.8 and the box 1.8 to 2, so both touch A and B. B was entered
  // last and is therefore listed first.
  MoveTo(1.5f);
  EXPECT_THAT(std::exchange(log->lines, {}), testing::ElementsAre("Visitor: B A"));
  EXPECT_TRUE(app.Find("Shown")->IsActiveSelf()) << "In A and in B";
  // At 4 the visitor spans 3.7 to 4.5, which is beyond A's edge at 2 but still within B, which
  // ends at 5.
  MoveTo(4);
  EXPECT_THAT(std::exchange(log->lines, {}), testing::ElementsAre("Visitor: B"));
  EXPECT_TRUE(app.Find("Shown")->IsActiveSelf()) << "The newest zone is B again, so the rules pass it over";
  EXPECT_TRUE(app.log.Contains(" leaves A, which is now False"));
  MoveTo(10);
  EXPECT_THAT(std::exchange(log->lines, {}), testing::ElementsAre("Visitor: -"));
  EXPECT_TRUE(app.log.Contains("Detect Trigger on Object Visitor - NULL "));
  EXPECT_FALSE(app.Find("Lamp")->IsActiveSelf());
  EXPECT_THAT(states, testing::ElementsAre(true, false)) << "Raised only when the state changes";
  EXPECT_THAT(log->kept, testing::Optional(testing::SizeIs(1))) << "Listeners keep copies";
}

TEST_F(Zones, TagsAreCheckedAndAnObjectSwitchedOffInsideLeavesAnEntryAFrame) {
  // Without the tag Player, B turns the visitor away although it stands in the overlap, so only A
  // is reported. A checks no tags and counts both colliders.
  visitor->tag = "Untagged";
  MoveTo(1.5f);
  EXPECT_THAT(std::exchange(log->lines, {}), testing::ElementsAre("Visitor: A"));
  const Ref<TriggerDetection> zone = app.Find<TriggerDetection>("A");
  EXPECT_EQ(zone->Count(visitor), 2);

  visitor->SetActive(false);
  // An object switched off inside is let go one entry per frame: the count goes from 2 to 1, and
  // the state falls only when the second frame takes it to 0.
  app.Step();
  EXPECT_EQ(zone->Count(visitor), 1);
  EXPECT_TRUE(zone->State());
  app.Step();
  EXPECT_FALSE(zone->State());
  EXPECT_THAT(log->lines, testing::ElementsAre("Visitor: -"));
}

TEST_F(Zones, DisablingAZoneLetsEverythingGo) {
  MoveTo(1.5f);
  log->lines.clear();
  // Both of the visitor's entries go at once, and with a single line, since it is the zone that
  // leaves the list and not one collider after another. No frame is needed for it.
  app.Find<TriggerDetection>("A")->SetEnabled(false);
  EXPECT_THAT(log->lines, testing::ElementsAre("Visitor: B"));
  EXPECT_FALSE(app.Find("Lamp")->IsActiveSelf());

  // Enabled again, the zone does not count what is inside already; its leaving still tells the zones that hold it.
  const Ref<TriggerDetection> zone = app.Find<TriggerDetection>("A");
  zone->SetEnabled(true);
  app.Step();
  EXPECT_FALSE(zone->State());
  EXPECT_EQ(zone->Count(visitor), 0);
  // Leaves A but not B. A no longer counts the visitor, so its state and count stay as they are,
  // yet each of the two colliders going out repeats the unchanged list with B. Together with the
  // line from disabling, that makes three.
  MoveTo(4);
  EXPECT_THAT(log->lines, testing::ElementsAre("Visitor: B", "Visitor: B", "Visitor: B")) << "One for each collider";
  EXPECT_FALSE(zone->State());
}

TEST_F(Zones, AZoneSwitchedOffByItsOwnStateOnEntryLeavesTheObjectInNoZone) {
  const Ref<TriggerDetection> zone = app.Find<TriggerDetection>("A");
  zone->onStateChange.Add(zone.Get(), [zone](bool on) {
    // Switches the zone off in the middle of the very entry that turned it on. Neither the shared
    // map nor the log may keep a trace of the visitor afterwards.
    if (on) zone->SetEnabled(false);
  });
  MoveTo(0);
  EXPECT_FALSE(zone->State());
  EXPECT_EQ(zone->Count(visitor), 0);
  EXPECT_FALSE(TriggerDetection::Detections().sDetectionMap.contains(visitor));
  EXPECT_THAT(log->lines, testing::IsEmpty());
}

TEST(ZoneRules, MatchTheNewestZoneAnyZoneOrEveryNameAndCanBeTurnedRound) {
  TestApp app;
  app.Load(
      R"([{"name": "A", "components": {"TriggerDetection": {}}}, {"name": "B", "components": {"TriggerDetection": {}}},
               {"name": "Target"}])");
  const ZoneList zones{app.Find<TriggerDetection>("B"), app.Find<TriggerDetection>("A")};  // B is the newest.
  struct Case {
    CheckTypeEnum check;
    std::vector<std::string> names;
    bool invert;
    bool shown;
  };
  using enum CheckTypeEnum;
  // Each case gives the check, the names, whether the result is inverted, and whether the target
  // should end up shown. With B newest, OnlyCheckFirst fails for A but matches {"C", "B"}, as one
  // name is enough. NeedAll with no names holds, since no name is missing. Inverted, a match on B
  // hides the target and a miss on C shows it.
  for (const auto& [check, names, invert, shown] : {
           Case{OnlyCheckFirst, {"A"}, false, false},
           {OnlyCheckFirst, {"C", "B"}, false, true},
           {CheckAll, {"A"}, false, true},
           {CheckAll, {"C"}, false, false},
           {NeedAll, {"A", "B"}, false, true},
           {NeedAll, {"A", "C"}, false, false},
           {NeedAll, {}, false, true},
           {OnlyCheckFirst, {"B"}, true, false},
           {CheckAll, {"C"}, true, true},
       }) {
    ObjectDetectionTestItem item;
    item.checkType = check;
    item.triggerNames = names;
    item.invert = invert;
    item.targets = {app.Find("Target")};
    // Starts from the opposite of what is expected, so that a rule that did nothing would fail the
    // case.
    app.Find("Target")->SetActive(!shown);
    item.ProcessTrigger(zones);
    EXPECT_EQ(app.Find("Target")->IsActiveSelf(), shown)
        << static_cast<int>(check) << " " << testing::PrintToString(names) << " " << invert;
  }
}

TEST(ContactZones, FlatTriggersAndContactsListEachObjectOnceAndTheFirstExitClearsIt) {
  TestApp app;
  app.Load(
      R"([{"name": "Gate", "components": {"BoxCollider2D": {"isTrigger": true, "size": [2, 2]}, "Trigger2dDetection": {}}},
    {"name": "Pair", "position": [5, 0, 0], "components": {"CircleCollider2D": {"radius": 0.2}},
     "children": [{"name": "Other", "position": [0.3, 0, 0], "components": {"CircleCollider2D": {"radius": 0.2}}}]},
    {"name": "Floor", "position": [0, -5.5, 0], "components": {"BoxCollider": {"size": [10, 1, 10]}, "CollisionDetection": {}}},
    {"name": "Crate", "position": [0, -4, 0], "components": {"RigidBody": {}, "BoxCollider": {}}}])");
  app.Step(2);
  const Ref<ContactZone> gate = app.Find<ContactZone>("Gate");
  // Other is a child and moves along, to x 0.3. The gate spans -1 to 1, so both circles are
  // inside, and each counts as an object of its own.
  app.Find("Pair")->SetPosition({0, 0, 0});
  app.Step(2);
  EXPECT_EQ(gate->Inside().size(), 2u) << "Each of its objects";
  EXPECT_TRUE(gate->State());
  app.Find("Other")->SetPosition({5, 0, 0});
  app.Step(2);
  EXPECT_EQ(gate->Inside().size(), 1u);
  app.Find("Pair")->SetActive(false);
  app.Step(2);
  EXPECT_FALSE(gate->State());

  // Time for the crate to drop from -4 onto the floor, whose top is at -5.5 + 0.5 = -5. The
  // contact stands for a lasting entry, so there is one even though the crate rests there for many
  // frames.
  app.StepSeconds(1);
  const Ref<ContactZone> floor = app.Find<ContactZone>("Floor");
  ASSERT_EQ(floor->Inside().size(), 1u);
  EXPECT_EQ(floor->Inside().front()->name, "Crate");
  floor->SetEnabled(false);
  // Checked without a further step: disabling empties the zone at once.
  EXPECT_FALSE(floor->State());
}

TEST(ContactZones, FlatContactsTakeOnlyTheTagsTheyListWhenTheyCheckTags) {
  TestApp app;
  app.Load(R"([{"name": "Wall", "components": {"BoxCollider2D": {"size": [2, 2]},
      "Collision2dDetection": {"checkTags": true, "tagList": ["Player"]}}},
    {"name": "Runner", "tag": "Player", "position": [5, 0, 0], "components": {"CircleCollider2D": {"radius": 0.2}}},
    {"name": "Stray", "position": [-5, 0, 0], "components": {"CircleCollider2D": {"radius": 0.2}}}])");
  app.Step(2);
  const Ref<ContactZone> wall = app.Find<ContactZone>("Wall");
  // The wall spans -1 to 1, so at -0.5 the stray overlaps it just as the runner will at 0.5. The
  // tag alone decides between them.
  app.Find("Stray")->SetPosition({-0.5f, 0, 0});
  app.Step(2);
  EXPECT_TRUE(wall->Inside().empty());
  EXPECT_FALSE(wall->State());
  app.Find("Runner")->SetPosition({0.5f, 0, 0});
  app.Step(2);
  ASSERT_EQ(wall->Inside().size(), 1u);
  EXPECT_EQ(wall->Inside().front()->name, "Runner");
  EXPECT_TRUE(wall->State());
  app.Find("Runner")->SetPosition({5, 0, 0});
  app.Step(2);
  EXPECT_FALSE(wall->State());
}

TEST(ContactZones, AFlatTriggerListsAnObjectWithTwoCollidersOnceAndLetsItGoAtTheFirstExit) {
  TestApp app;
  app.Load(
      R"([{"name": "Gate", "components": {"BoxCollider2D": {"isTrigger": true, "size": [2, 2]}, "Trigger2dDetection": {}}},
    {"name": "Twin", "position": [5, 0, 0], "components": {"CircleCollider2D": {"radius": 0.2},
                                                           "BoxCollider2D": {"offset": [1.5, 0], "size": [0.4, 0.4]}}}])");
  app.Step(2);
  const Ref<ContactZone> gate = app.Find<ContactZone>("Gate");
  app.Find("Twin")->SetPosition({-0.6f, 0, 0});  // Both colliders inside.
  app.Step(2);
  EXPECT_EQ(gate->Inside().size(), 1u);
  app.Find("Twin")->SetPosition({-1.6f, 0, 0});  // The circle has gone out, the box is still in.
  // At -1.6 the circle spans -1.8 to -1.4, outside the gate's -1 to 1, while the box spans -0.3 to
  // 0.1, well inside. The first exit is enough to drop the object, unlike in TriggerDetection,
  // which waits for the last collider.
  app.Step(2);
  EXPECT_TRUE(gate->Inside().empty());
  EXPECT_FALSE(gate->State());
}

TEST(ZonesSweep, AZoneSwitchedOffDuringItsSweepReleasesEachObjectOnce) {
  TestApp app;
  app.Load(
      R"([{"name": "Guest", "position": [-1, 0, 0], "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.3}}},
      {"name": "A", "position": [0, 0, 0], "components": {"BoxCollider": {"isTrigger": true, "size": [4, 4, 4]}, "TriggerDetection": {}}},
      {"name": "B", "position": [3, 0, 0], "components": {"BoxCollider": {"isTrigger": true, "size": [4, 4, 4]}, "TriggerDetection": {}}},
      {"name": "Visitor", "position": [1.5, 0, 0], "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.3}}},
      {"name": "Rules"}])");
  // Added before the handler that switches A off, so the log hears of Guest's departure before
  // that handler sets off the release of Visitor.
  const Ref<Detections> log = app.Find("Rules")->Add<Detections>();
  app.Step(3);
  const Ref<TriggerDetection> zone = app.Find<TriggerDetection>("A");
  // Guest at -1 is in A only, while Visitor at 1.5 is in both zones. That is why Visitor first
  // goes down to B and only then to none.
  ASSERT_EQ(zone->Count(app.Find("Visitor")), 1);
  ASSERT_EQ(zone->Count(app.Find("Guest")), 1);
  log->lines.clear();
  // Both go in one sweep of A, Guest first; its departure switches A off, which lets Visitor go at once.
  TriggerDetection::Detections().onObjectDetectionChange.Add(zone.Get(), [zone](Ref<SceneObject> object) {
    if (object->name == "Guest") zone->SetEnabled(false);
  });
  app.Find("Guest")->SetActive(false);
  app.Find("Visitor")->SetActive(false);
  app.Step(2);
  // Visitor leaves A through the disabling and B through its own sweep. A second "Visitor: B"
  // would mean that A's sweep had gone on to an entry that was already released.
  EXPECT_THAT(log->lines, testing::ElementsAre("Guest: -", "Visitor: B", "Visitor: -"));
}

}  // namespace
}  // namespace veltora
