/*
 * Runs the radar map against a small scene built from JSON and checks how places in the scene and
 * on the plan correspond. Radar writes the scene text, and RadarMap::Open restarts the app, loads
 * that text and steps one frame. The tests then move objects or click, step further frames and
 * compare positions with a small tolerance. Besides the conversions they cover the player marker,
 * the moving plan, double-click travel, points of interest, the capture helper and the floor zones
 * that feed the radar.
 */
#include "maps/radar/radar_map.h"

#include <gmock/gmock.h>

#include "data/variables/variables.h"
#include "engine/render/components/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/shapes.h"
#include "maps/radar/floor_map_manager.h"
#include "maps/radar/radar_map_helper.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

/// A 400 unit plan in the middle of the screen: the scene's origin at its centre, ten scene units to 100 map units, and
/// `second` the place of the second reference object. Ground lies at y -0.5 for x below 3, and at 0 from 3 to 9.
std::string Radar(Vec3 second, std::string_view radarFields, std::string_view playerComponents,
                  std::string_view objects) {
  // Doubled braces are literal JSON braces; the single pairs are filled in the order of the
  // arguments. The pieces differ in their commas: `objects` must end with one, `radarFields` must
  // begin with one, and `playerComponents` has none because its wrapper is added here. Ground and
  // Step both end at z -10 and 10, and the player starts two units above the ground, at 1.5 over
  // -0.5.
  return fmt::format(R"([{}
    {{"name": "W1"}}, {{"name": "W2", "position": [{}, {}, {}]}},
    {{"name": "Ground", "position": [0, -1, 0], "components": {{"BoxCollider": {{"size": [6, 1, 20]}}}}}},
    {{"name": "Step", "position": [6, -0.5, 0], "components": {{"BoxCollider": {{"size": [6, 1, 20]}}}}}},
    {{"name": "Desk", "position": [2, 0, 1]}},
    {{"name": "Player", "position": [0, 1.5, 0] {}, "children": [
      {{"name": "Eye", "components": {{"Camera": {{"fieldOfView": 60}}}}}}]}},
    {{"name": "Open"}},
    {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Radar", "components": {{"Rectangle": {{"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 400]}}, "Image": {{}},
         "UiRadarMapBehaviour": {{"map": ".", "mapPoint1": "./P1", "mapPoint2": "./P2", "worldPoint1": "#W1",
            "worldPoint2": "#W2", "playerMapPoint": "./Me", "playerWorldTransform": "#Player",
            "cameraFieldOfView": "./View", "closeAction": {{"target": "#Open", "call": "SetActive", "with": false}} {}}}}},
       "children": [
         {{"name": "P1", "components": {{"Rectangle": {{"sizeDelta": [0, 0]}}}}}},
         {{"name": "P2", "position": [100, 0, 0], "components": {{"Rectangle": {{"sizeDelta": [0, 0]}}}}}},
         {{"name": "Me", "components": {{"Rectangle": {{"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [10, 10]}}}}}},
         {{"name": "View", "components": {{"Rectangle": {{"sizeDelta": [40, 40]}}, "Circle": {{"raycastTarget": false}}}}}},
         {{"name": "Centre", "position": [-150, 150, 0], "components": {{"Rectangle": {{"sizeDelta": [0, 0]}}}}}},
         {{"name": "Poi", "components": {{"Rectangle": {{"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [20, 20]}}, "Image": {{}},
            "UiRadarMapPoiItem": {{"colorGraphics": ".:Image"}}}}}}]}}]}}])",
                     objects, second.x, second.y, second.z,
                     playerComponents.empty() ? "" : ", \"components\": {" + std::string(playerComponents) + "}",
                     radarFields);
}

class RadarMap : public testing::Test {
 protected:
  // Can be called more than once in a test, since the app restarts each time; callers look their
  // objects up again afterwards. The frame stepped before returning lets the radar run once, so
  // its scale and its points of interest can be read straight away.
  Ref<UiRadarMapBehaviour> Open(Vec3 second, std::string_view radarFields = "", std::string_view playerComponents = "",
                                std::string_view objects = "") {
    app.Restart();
    app.Load(Radar(second, radarFields, playerComponents, objects));
    app.Step();
    return app.Find<UiRadarMapBehaviour>("Screen/Radar");
  }
  /// Where a point of the plan lies in the plan's space.
  Vec2 OnPlan(const std::string& path) {
    // Going through the plan's own space keeps the result independent of where the plan lies on
    // the screen; depth is dropped.
    return Vec2(app.Find("Screen/Radar")->PointToLocal(app.Find(path)->Position()));
  }

  TestApp app;
  // Built from `app`, so it has to be declared after it.
  TestUser user{app};
};

TEST_F(RadarMap, TiesTheGroundPlaneToThePlanByItsTwoReferencePairs) {
  // The scale is the plan distance between the reference points over the scene distance: 100 / 10
  // = 10, or 100 / 20 = 5 in the last case, where (-4, 6) lands at (-20, 30). In the second case
  // the reference pair runs north, so the offset has to turn north onto the plan's right.
  const struct {
    Vec3 second;
    float scale, offset;
    Vec3 world;
    Vec2 plan;
  } cases[] = {{{10, 0, 0}, 10, 0, {5, 3, 0}, {50, 0}},    // East to the right.
               {{0, 0, 10}, 10, 270, {0, 0, 5}, {50, 0}},  // North to the right.
               {{20, 0, 0}, 5, 0, {-4, 0, 6}, {-20, 30}}};
  for (const auto& c : cases) {
    const Ref<UiRadarMapBehaviour> radar = Open(c.second);
    EXPECT_NEAR(radar->World2LocalMapScale(), c.scale, 1e-4);
    // Adding two full turns before the remainder makes equal angles compare equal: -90 gives 630,
    // and 630 modulo 360 is 270.
    EXPECT_NEAR(std::fmod(radar->World2LocalMapAngleOffset() + 720, 360), c.offset, 1e-3);
    const Vec2 plan = radar->World2LocalMap(c.world);
    EXPECT_NEAR(plan.x, c.plan.x, 1e-3);
    EXPECT_NEAR(plan.y, c.plan.y, 1e-3);
    const Vec3 back = radar->LocalMap2World(plan);
    EXPECT_NEAR(glm::distance(back, Vec3(c.world.x, 0, c.world.z)), 0, 1e-3);
    // The way back lands at the height of the first reference object, whatever the height it came from.
    app.Find("W1")->SetPosition({0, 2, 0});
    // No frame is stepped after W1 moves, so the conversion has to use the object's present
    // height.
    EXPECT_NEAR(glm::distance(radar->LocalMap2World(radar->World2LocalMap(c.world)), Vec3(c.world.x, 2, c.world.z)), 0,
                1e-3);
  }
}

TEST_F(RadarMap, ANewSizeOfThePlanTiesItAgain) {
  const Ref<UiRadarMapBehaviour> radar = Open({10, 0, 0});
  // The second reference point keeps to the plan's right edge, 100 units in from it.
  const Ref<Rectangle> second = app.Find<Rectangle>("Screen/Radar/P2");
  second->SetAnchorMin({1, 0.5f});
  second->SetAnchorMax({1, 0.5f});
  second->SetAnchoredPosition({-100, 0});
  app.Step();
  app.Find<Rectangle>("Screen/Radar")->SetSizeDelta({600, 400});
  app.Step();
  // P2 sits 100 in from the right edge. At width 400 that is 200 - 100 = 100 from the centre, and
  // at width 600 it is 300 - 100 = 200, so ten scene units now span 200 and the scale doubles to
  // 20.
  EXPECT_NEAR(radar->World2LocalMapScale(), 20, 1e-3);
  EXPECT_NEAR(glm::distance(radar->World2LocalMap({5, 0, 0}), Vec2(100, 0)), 0, 1e-3);
}

TEST_F(RadarMap, FollowsThePlayerAndShowsTheFieldOfViewAlongItsHeading) {
  Open({10, 0, 0});
  const Ref<SceneObject> player = app.Find("Player");
  player->SetPosition({4, 1.5f, -2});
  player->SetEuler({0, 90, 0});  // Facing east, which is to the right of the plan.
  app.Step();
  EXPECT_NEAR(glm::distance(OnPlan("Screen/Radar/Me"), Vec2(40, -20)), 0, 1e-3);
  const Ref<Circle> wedge = app.Find<Circle>("Screen/Radar/View");
  // The share of a full circle is rounded to a whole percent: 60 / 360 is 16.7, shown as 17. The
  // 90 degrees set below give 25, which also shows that the camera is read again after the start.
  EXPECT_EQ(wedge->FillPercent(), 17);
  // The wedge opens from its start angle: facing right is 180 degrees from the left, less half the field of view.
  EXPECT_NEAR(app.Find("Screen/Radar/View")->LocalEuler().z, 150, 1e-2);
  app.Find<Camera>("Player/Eye")->fieldOfView = 90;
  app.Step();
  EXPECT_EQ(wedge->FillPercent(), 25);
}

TEST_F(RadarMap, APlayerReferredToAcrossScenesComesFirstWhileItIsThere) {
  const Ref<UiRadarMapBehaviour> radar = Open({10, 0, 0});
  const Ref<SceneObject> visitor = SceneObject::Create("Visitor");
  visitor->SetPosition({2, 0, 1});
  // Player still stands at the origin, so a marker at (20, 10) can come only from the visitor.
  // Once the visitor is destroyed the marker falls back to Player.
  radar->playerWorldTransformGuidReference = visitor;
  app.Step();
  EXPECT_NEAR(glm::distance(OnPlan("Screen/Radar/Me"), Vec2(20, 10)), 0, 1e-3);
  visitor->Destroy();
  app.Step(2);
  EXPECT_NEAR(glm::distance(OnPlan("Screen/Radar/Me"), Vec2(0, 0)), 0, 1e-3);
}

TEST_F(RadarMap, WithACentrePointThePlanMovesUnderAMarkerThatStaysThere) {
  for (const char* behaviour : {"PLAYER", "MAP"}) {
    Open({10, 0, 0}, fmt::format(R"(, "centerPoint": "./Centre", "mapBehaviour": "{}")", behaviour));
    // Taken before the player moves, because the marker is expected at this same place afterwards,
    // under either behaviour.
    const Vec3 centre = app.Find("Screen/Radar/Centre")->Position();
    app.Find("Player")->SetPosition({3, 1.5f, 2});
    app.Step();
    EXPECT_NEAR(glm::distance(app.Find("Screen/Radar/Me")->Position(), centre), 0, 1e-3) << behaviour;
    // The player's place on the plan is where the centre point now is.
    const Ref<UiRadarMapBehaviour> radar = app.Find<UiRadarMapBehaviour>("Screen/Radar");
    // The player's plan point, (30, 20), is carried through the plan's current transform, so this
    // fails if the plan has not moved by the right amount under the marker.
    EXPECT_NEAR(glm::distance(app.Find("Screen/Radar")->PointToWorld(Vec3(radar->World2LocalMap({3, 0, 2}), 0)),
                              app.Find("Screen/Radar/Me")->Position()),
                0, 1e-3)
        << behaviour;
  }
}

TEST_F(RadarMap, WithoutACentrePointTheMapBehaviourMovesThePlanUnderTheMarker) {
  Open({10, 0, 0}, R"(, "mapBehaviour": "MAP")");
  const Vec3 marker = app.Find("Screen/Radar/Me")->LocalPosition();
  app.Find("Player")->SetPosition({3, 1.5f, 2});
  app.Step();
  // The plan goes the opposite way to the player: a step of (3, 2) at scale 10 shifts it by (-30,
  // -20).
  EXPECT_NEAR(glm::distance(app.Find("Screen/Radar")->LocalPosition(), Vec3(-30, -20, 0)), 0, 1e-3);
  EXPECT_EQ(app.Find("Screen/Radar/Me")->LocalPosition(), marker) << "The marker is left where it is";
}

TEST_F(RadarMap, ADoubleClickMovesThePlayerThereAtTheSameHeightAboveTheGround) {
  Open({10, 0, 0}, R"(, "allowDoubleClickTeleport": true)");
  const Ref<SceneObject> player = app.Find("Player");
  // Offsets from the middle are plan units, ten to a scene unit. Clicks 0.6 seconds apart count as
  // separate and clicks 0.3 apart as a double click, so the longer pause also keeps one attempt
  // from pairing with the next. Open is switched off by the close action, so its state tells
  // whether the map closed.
  const Vec2 middle = user.Locate("Radar");
  // Slow clicks are no double click.
  user.Click(middle + Vec2(50, 0));
  app.StepSeconds(0.6);
  user.Click(middle + Vec2(50, 0));
  EXPECT_EQ(player->Position(), Vec3(0, 1.5f, 0));
  EXPECT_TRUE(app.Find("Open")->IsActiveSelf());
  // No ground within reach there: nothing moves and the map stays open.
  app.StepSeconds(0.6);
  // This is x 15 in the scene, past the step's edge at 9.
  user.Click(middle + Vec2(150, 0));
  app.StepSeconds(0.3);
  user.Click(middle + Vec2(150, 0));
  EXPECT_EQ(player->Position(), Vec3(0, 1.5f, 0));
  EXPECT_TRUE(app.Find("Open")->IsActiveSelf());
  // Onto the step, half a unit higher: the player stands two units above it, as before.
  app.StepSeconds(0.6);
  // The target is (5, 1) on the step, whose top is at 0. Keeping the two units of clearance puts
  // the player at height 2 instead of 1.5.
  user.Click(middle + Vec2(50, 10));
  app.StepSeconds(0.3);
  user.Click(middle + Vec2(50, 10));
  EXPECT_NEAR(glm::distance(player->Position(), Vec3(5, 2, 1)), 0, 1e-3);
  EXPECT_FALSE(app.Find("Open")->IsActiveSelf());
}

TEST_F(RadarMap, APlayerWithNoGroundBelowIsSetOnTheGroundAtTheTarget) {
  Open({10, 0, 0}, R"(, "allowDoubleClickTeleport": true)");
  const Ref<SceneObject> player = app.Find("Player");
  // The ground ends at z 10, so there is no clearance to carry over and the player lands at the
  // step's own height, 0.
  player->SetPosition({0, 1.5f, 15});  // Beyond the end of the ground.
  const Vec2 middle = user.Locate("Radar");
  user.Click(middle + Vec2(50, 10));
  app.StepSeconds(0.3);
  user.Click(middle + Vec2(50, 10));
  EXPECT_NEAR(glm::distance(player->Position(), Vec3(5, 0, 1)), 0, 1e-3);
}

TEST_F(RadarMap, SharedAnchorsStandInForItsReferenceObjectsAndAMoveWithoutGroundKeepsTheHeight) {
  // The anchors put north to the right of the plan, whatever the radar's own second object says.
  Open({10, 0, 0}, R"(, "allowDoubleClickTeleport": true, "checkCollider2Teleport": false)", "",
       R"({"name": "A1"}, {"name": "A2", "position": [0, 0, 10]},
          {"name": "Anchors", "components": {"UiRadarMapAnchors": {"anchor1": "#A1", "anchor2": "#A2"}}},)");
  const Ref<UiRadarMapBehaviour> radar = app.Find<UiRadarMapBehaviour>("Screen/Radar");
  // The radar's field itself is overwritten with the anchor's object, so W2 no longer counts.
  EXPECT_EQ(radar->worldPoint2, app.Find("A2"));
  EXPECT_NEAR(std::fmod(radar->World2LocalMapAngleOffset() + 720, 360), 270, 1e-3);
  const Ref<SceneObject> player = app.Find("Player");
  const Vec2 middle = user.Locate("Radar");
  // With north to the right, 50 units right of the middle is z 5.
  user.Click(middle + Vec2(50, 0));
  app.StepSeconds(0.3);
  user.Click(middle + Vec2(50, 0));
  EXPECT_NEAR(glm::distance(player->Position(), Vec3(0, 1.5f, 5)), 0, 1e-3);
  EXPECT_FALSE(app.Find("Open")->IsActiveSelf());
  // A third quick click is no second double click.
  app.StepSeconds(0.3);
  // Had this paired with the click before it, the player would have gone to z -5.
  user.Click(middle + Vec2(-50, 0));
  EXPECT_NEAR(glm::distance(player->Position(), Vec3(0, 1.5f, 5)), 0, 1e-3);
}

TEST_F(RadarMap, PointsOfInterestStandOnThePlanAndTakeThePlayerThere) {
  Open({10, 0, 0}, R"(, "poiItemTemplate": "./Poi", "poiList": [{"target": "#Desk", "color": "#FF0000"}])",
       R"("CharacterController": {"radius": 0.3, "height": 1.7}, "TransformGesture": {},
          "CameraTouchWalker": {"cameraWalker": "./Eye"})");
  const Ref<UiRadarMapBehaviour> radar = app.Find<UiRadarMapBehaviour>("Screen/Radar");
  // An assertion that stops the test, because the first item is indexed below.
  ASSERT_EQ(radar->Pois().size(), 1u);
  EXPECT_FALSE(app.Find("Screen/Radar/Poi")->IsActiveSelf()) << "The template is put away";
  const Ref<UiRadarMapPoiItem> poi = radar->Pois()[0];
  EXPECT_EQ(poi->Owner().Get<Image>()->GetColor(), Color(1, 0, 0, 1));
  app.Step();
  EXPECT_NEAR(glm::distance(Vec2(app.Find("Screen/Radar")->PointToLocal(poi->Owner().Position())), Vec2(20, 10)), 0,
              1e-3);
  // Desk is at (2, 1), hence (20, 10) on the plan. One click on an item is enough, without a
  // double click, and it closes the map too.
  user.Click(user.Locate("Radar") + Vec2(20, 10));
  app.Step(2);
  const Vec3 at = app.Find("Player")->Position();
  EXPECT_NEAR(at.x, 2, 0.05);
  EXPECT_NEAR(at.z, 1, 0.05);
  EXPECT_FALSE(app.Find("Open")->IsActiveSelf());
  // Hiding the radar destroys its items. The reference held here then tests false, so it does not
  // keep the item alive.
  app.Find("Screen/Radar")->SetActive(false);
  app.Step();
  EXPECT_TRUE(radar->Pois().empty());
  EXPECT_FALSE(poi);
}

TEST_F(RadarMap, TheHelperGivesThePlanOfACaptureAndTheSceneCornersItShows) {
  // A camera 50 units up looking straight down, north at the top of its picture: 10 units each way across a picture
  // twice as wide as high.
  Open({10, 0, 0}, "", "", R"(
    {"name": "Top", "position": [10, 50, 20], "rotation": [90, 0, 0], "components": {
      "Camera": {"orthographic": true, "orthographicSize": 5},
      "CaptureCameraBehaviour": {"resolutions": [{"size": [2048, 1024]}, {"size": [100, 100]}]},
      "UiRadarMapHelper": {"mapSprite": {"type": "Sprite"}, "worldPoint_TopLeft": "#W1", "worldPoint_BottomRight": "#W2"}}},
    {"name": "Untied", "components": {"UiRadarMapHelper": {"worldPoint_TopLeft": "#W1"}}},)");
  const Ref<UiRadarMapHelper> helper = app.Find<UiRadarMapHelper>("Top");
  // The helper writes the corners into W1 and W2, the radar's own reference objects. Half the
  // picture's height is 5, and the first resolution's 2:1 shape makes half its width 10, so around
  // (10, 20) the corners are (0, 25) and (20, 15). The square second resolution would have given x
  // 5 and 15.
  helper->UpdateMinimap();
  EXPECT_EQ(app.Find<Image>("Screen/Radar")->GetSprite(), helper->mapSprite);
  const auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-3f; };
  const Vec3 topLeft = app.Find("W1")->Position(), bottomRight = app.Find("W2")->Position();
  EXPECT_TRUE(near(topLeft, {0, 0, 25})) << topLeft.x << " " << topLeft.y << " " << topLeft.z;
  EXPECT_TRUE(near(bottomRight, {20, 0, 15})) << bottomRight.x << " " << bottomRight.y << " " << bottomRight.z;

  // Without a camera and a capture there are no corners to take: it says so and moves nothing.
  app.Find<UiRadarMapHelper>("Untied")->UpdateMinimap();
  // Untied names the same W1, so a corner written by mistake would show up in the check that
  // follows.
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("needs a camera and a capture"));
  EXPECT_TRUE(near(app.Find("W1")->Position(), {0, 0, 25}));
}

TEST_F(RadarMap, TheFloorZoneThePlayerEntersSetsEveryRadarsPlanAndProbeHeight) {
  // The zones reach from -1.5 to 1.5 and from 1.85 to 4.85 in height, so a sphere of radius 0.3 at
  // 0 or 3.35 touches just one of them. The three movers wait at x -10, outside both. GroundZone
  // serves two managers, and Nobody differs in having no tag filter.
  Open({10, 0, 0}, "", "", R"(
    {"name": "GroundZone", "components": {"BoxCollider": {"isTrigger": true, "size": [4, 3, 4]}, "TriggerDetection": {}}},
    {"name": "UpperZone", "position": [0, 3.35, 0],
     "components": {"BoxCollider": {"isTrigger": true, "size": [4, 3, 4]}, "TriggerDetection": {}}},
    {"name": "Visitor", "tag": "Player", "position": [-10, 0, 0],
     "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.3}}},
    {"name": "Cat", "tag": "Animal", "position": [-10, 0, 0],
     "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.3}}},
    {"name": "Ball", "position": [-10, 0, 0],
     "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.3}}},
    {"name": "Nobody", "components": {"FloorMapManager": {"currentEnumFloorValue": {"defaultValue": ""},
      "mapItems": [{"triggerDetection": "#GroundZone", "floorValue": "ground"}]}}},
    {"name": "Floors", "components": {"FloorMapManager": {
      "uiRadarMapBehaviours": ["/Screen/Radar"], "tagFilter": "Player", "currentEnumFloorValue": {"defaultValue": ""},
      "mapItems": [{"triggerDetection": "#GroundZone", "sprite": {"type": "Sprite"}, "height": 2, "floorValue": "ground"},
                   {"triggerDetection": "#UpperZone", "sprite": {"type": "Sprite"}, "height": 5.35, "floorValue": "upper"}]}}},)");
  app.Step(2);
  const Ref<UiRadarMapBehaviour> radar = app.Find<UiRadarMapBehaviour>("Screen/Radar");
  const Ref<FloorMapManager> floors = app.Find<FloorMapManager>("Floors");
  // Two frames follow each move, so that the zone change has been reported and handled before
  // anything is checked.
  const auto moveTo = [&](const char* name, Vec3 at) {
    app.Find(name)->SetPosition(at);
    app.Step(2);
  };
  moveTo("Visitor", {0, 3.35f, 0});
  EXPECT_EQ(radar->heightCheckDistance, 5.35f);
  EXPECT_EQ(radar->Owner().Get<Image>()->GetSprite(), floors->mapItems[1].sprite);
  EXPECT_EQ(floors->currentEnumFloorValue->Value(), "upper");
  moveTo("Cat", {0, 0, 0});  // Not the player.
  EXPECT_EQ(floors->currentEnumFloorValue->Value(), "upper");
  // One move both leaves the upper zone and enters the ground zone; the entry has to decide the
  // result.
  moveTo("Visitor", {0, 0, 0});
  EXPECT_EQ(radar->heightCheckDistance, 2);
  EXPECT_EQ(floors->currentEnumFloorValue->Value(), "ground");
  moveTo("Ball", {0, 0, 0});
  // By now the visitor, the cat and the untagged ball have all entered GroundZone, so a missing
  // filter matches neither a tagged object nor an untagged one.
  EXPECT_EQ(app.Find<FloorMapManager>("Nobody")->currentEnumFloorValue->Value(), "") << "No filter lets none through";
  moveTo("Visitor", {-10, 0, 0});  // Out of every zone: the last floor stays.
  EXPECT_EQ(floors->currentEnumFloorValue->Value(), "ground");
  EXPECT_EQ(radar->Owner().Get<Image>()->GetSprite(), floors->mapItems[0].sprite);
}

}  // namespace
}  // namespace veltora
