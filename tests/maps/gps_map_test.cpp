#include "maps/gps_map/gps_map.h"

#include <gmock/gmock.h>

#include <thread>

#include "engine/core/clock.h"
#include "engine/formats/json.h"
#include "engine/scene/scene_object.h"
#include "engine/system/files.h"
#include "engine/text/culture.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/shapes.h"
#include "engine/ui/text/label.h"
#include "maps/gps_map/osm_layer_markers.h"
#include "maps/polygons/ui_triangulator.h"
#include "maps/routing/travel_overlays.h"
#include "support/test_app.h"
#include "widgets/zoom/ui_zoom_rect.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The sample town: 2048 units for 1600 m each way.
const GPS::GpsCoord kNorthWest{46.507195f, 2.489548f}, kSouthEast{46.492805f, 2.510452f};

std::string Layer(std::string_view name, std::string_view extra = "") {
  return fmt::format(
      R"({{"name": "{}", "layerParent": "#{}Layer", "layerItemPrefabs": "@marker", "osmData": {{}} {}}})", name, name,
      extra);
}

/// The town's picture in a zoom rectangle, with a layer parent for each of the given layers.
std::string Town(const std::vector<std::string>& layerNames, std::string_view layerFields,
                 std::string_view mapFields = "") {
  std::string parents, layers;
  for (const std::string& name : layerNames) {
    parents +=
        fmt::format(R"(,{{"name": "{}Layer", "components": {{"Rectangle": {{"anchorMin": [0, 0], "anchorMax": [1, 1]}},
                                "UiGpsMapOsmLayer": {{}}}}}})",
                    name);
    layers += (layers.empty() ? "" : ",") + Layer(name, layerFields);
  }
  return fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Zoom", "components": {{"Rectangle": {{"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [2048, 2048]}},
       "UiZoomRect": {{"startSize": 1, "minSize": 0.5, "maxSize": 1}}}}, "children": [
      {{"name": "Map", "components": {{"Rectangle": {{"anchorMin": [0, 0], "anchorMax": [1, 1]}},
         "UiGpsMap": {{"origin1": {{"originRect": "#NW:Rectangle", "originCoord": {{"latitude": {}, "longitude": {}}}}},
                      "origin2": {{"originRect": "#SE:Rectangle", "originCoord": {{"latitude": {}, "longitude": {}}}}},
                      "layers": [{}] {}}}}},
       "children": [
         {{"name": "NW", "components": {{"Rectangle": {{"anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [0, 0]}}}}}},
         {{"name": "SE", "components": {{"Rectangle": {{"anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [0, 0]}}}}}}
         {}]}}]}}]}}])",
                     kNorthWest.latitude, kNorthWest.longitude, kSouthEast.latitude, kSouthEast.longitude, layers,
                     mapFields, parents);
}

constexpr std::string_view kMarker = R"json({"name": "Marker", "components": {"Rectangle": {"sizeDelta": [24, 24]},
  "UiGpsMapOsmLayerItem": {"matrixGo": "./Travel", "durationLabel": "./Travel/Duration:RichLabel",
                           "distanceLabel": "./Travel/Distance:RichLabel",
                           "textBindings": [{"tag": "name", "text": "./Name:Label", "textSuffix": "(", "textPrefix": ")"},
                                            {"tag": "cuisine", "trBinding": "./Cuisine", "text": "./Cuisine:Label",
                                             "tagSubstitue": [{"tag": "amenity", "value": "cafe", "substituteText": "Coffee"}]}]}},
  "children": [{"name": "Name", "components": {"Rectangle": {}, "Label": {}}},
               {"name": "Cuisine", "components": {"Rectangle": {}, "Label": {}}},
               {"name": "Travel", "children": [{"name": "Duration", "components": {"Rectangle": {}, "RichLabel": {}}},
                                               {"name": "Distance", "components": {"Rectangle": {}, "RichLabel": {}}}]}]})json";

class GpsMapTest : public testing::Test {
 protected:
  Ref<UiGpsMap> Open(const std::vector<std::string>& layerNames, std::string_view layerFields = "",
                     std::string_view mapFields = "") {
    app.Write("marker.template.json", kMarker);
    app.Load(Town(layerNames, layerFields, mapFields));
    const Ref<UiGpsMap> map = app.Find<UiGpsMap>("Screen/Zoom/Map");
    map->ParsePoiJson(ReadFile(VELTORA_BUILD_DIR "/sample/generated/pavilion/map/layers.json"));
    return map;
  }
  std::vector<Ref<SceneObject>> Made(std::string_view layer, std::string_view name) {
    std::vector<Ref<SceneObject>> made;
    for (const Ref<SceneObject>& child : app.Find(fmt::format("Screen/Zoom/Map/{}Layer", layer))->Children()) {
      if (child->name == name && !child->IsDestructionPending()) made.push_back(child);
    }
    return made;
  }
  /// A drawn way stands at its centre, where its centre marker is.
  void ExpectWaysAtTheirMarkers(std::string_view layer) {
    const std::vector<Ref<SceneObject>> ways = Made(layer, "WayLoop"), markers = Made(layer, "Marker");
    ASSERT_EQ(ways.size(), markers.size());
    for (std::size_t i = 0; i < ways.size(); ++i) {
      EXPECT_NEAR(ways[i]->LocalPosition().x, markers[i]->LocalPosition().x, 0.01f) << i;
      EXPECT_NEAR(ways[i]->LocalPosition().y, markers[i]->LocalPosition().y, 0.01f) << i;
      EXPECT_NE(Vec2(ways[i]->LocalPosition()), Vec2(0)) << i;
    }
  }
  /// The data held by one of the map's layers.
  static Osm& Data(const Ref<UiGpsMap>& map, std::size_t layer) {
    return map->layers.at(layer).osmData.value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
  }

  TestApp app;
};

TEST_F(GpsMapTest, ScalesByItsSetupPointsAndPlacesCoordinatesNorthUp) {
  const Ref<UiGpsMap> map = Open({"Food"});
  app.Step(2);
  ASSERT_TRUE(map->IsInit());
  // 2048 units along the diagonal of 1600 m squares.
  EXPECT_NEAR(map->MapScale(), 2048 * std::sqrt(2.0f) / GPS::HaversineDistance(kNorthWest, kSouthEast), 1e-3);
  EXPECT_NEAR(map->MapScale(), 1280, 2);
  const MapPlacement placement = map->PlacementIn(*app.Find("Screen/Zoom/Map/FoodLayer"));
  EXPECT_NEAR(placement.originPosition.x, -1024, 1e-3);
  EXPECT_NEAR(placement.originPosition.y, 1024, 1e-3);
  const Vec3 east = placement.LocalPosition(GPS::Destination(kNorthWest, 90, 1));
  EXPECT_NEAR(east.x, -1024 + map->MapScale(), 0.5);
  EXPECT_NEAR(east.y, 1024, 0.5);

  // Each named café stands where its coordinate lies on the picture.
  const std::vector<Ref<SceneObject>> cafes = Made("Food", "Marker");
  ASSERT_EQ(cafes.size(), 5u);
  const Vec3 first = cafes[0]->LocalPosition();
  EXPECT_NEAR(first.x, -1024 + (2.502235 - kNorthWest.longitude) / (kSouthEast.longitude - kNorthWest.longitude) * 2048,
              3);
  EXPECT_NEAR(first.y, 1024 - (kNorthWest.latitude - 46.499277) / (kNorthWest.latitude - kSouthEast.latitude) * 2048,
              3);
  EXPECT_EQ(cafes[0]->FindChild("Name")->Get<Label>()->Text(), "(Café des Tilleuls)");
  EXPECT_EQ(cafes[0]->FindChild("Cuisine")->Get<Label>()->Text(), "Coffee");
}

TEST_F(GpsMapTest, AMapAcrossTheAntimeridianShowsWhatLiesOnItsPictureOnEitherSide) {
  app.Write("marker.template.json", kMarker);
  std::string town = Town({"Food"}, "");
  town = ReplaceAll(town, fmt::format("{}", kNorthWest.longitude), "179.99");
  app.Load(ReplaceAll(town, fmt::format("{}", kSouthEast.longitude), "-179.99"));
  const Ref<UiGpsMap> map = app.Find<UiGpsMap>("Screen/Zoom/Map");
  const auto node = [](int id, float longitude) {
    return fmt::format(R"({{"id": "{}", "lat": "46.5", "lon": "{}", "tags": [{{"k": "name", "v": "N{}"}}]}})", id,
                       longitude, id);
  };
  map->ParsePoiJson(
      fmt::format(R"({{"Food": {{"nodes": [{}, {}, {}]}}}})", node(1, 179.995f), node(2, -179.995f), node(3, 2.5f)));
  app.Step(2);
  const std::vector<Ref<SceneObject>> markers = Made("Food", "Marker");
  ASSERT_EQ(markers.size(), 2u) << "Not the node half the earth away";
  // West of the antimeridian, then east of it, both on the picture's 2048 units.
  EXPECT_GT(markers[0]->LocalPosition().x, -1024);
  EXPECT_LT(markers[0]->LocalPosition().x, markers[1]->LocalPosition().x);
  EXPECT_LT(markers[1]->LocalPosition().x, 1024);
}

class AntimeridianRelation : public GpsMapTest, public testing::WithParamInterface<bool> {};

TEST_P(AntimeridianRelation, IsMarkedAmongItsMembersOnAMapAcrossTheAntimeridian) {
  app.Write("marker.template.json", kMarker);
  std::string town = Town({"Food"}, "", GetParam() ? R"(, "usePopulateCoroutine": true)" : "");
  town = ReplaceAll(town, fmt::format("{}", kNorthWest.longitude), "179.99");
  app.Load(ReplaceAll(town, fmt::format("{}", kSouthEast.longitude), "-179.99"));
  const Ref<UiGpsMap> map = app.Find<UiGpsMap>("Screen/Zoom/Map");
  // Two stops east of the antimeridian, and the line that joins them.
  map->ParsePoiJson(R"({"Food": {"nodes": [
      {"id": "1", "lat": "46.5", "lon": "-179.995", "tags": [{"k": "name", "v": "A"}]},
      {"id": "2", "lat": "46.5", "lon": "-179.993", "tags": [{"k": "name", "v": "B"}]}],
    "relations": [{"id": "3", "tags": [{"k": "name", "v": "Line"}],
                   "members": [{"type": "node", "ref": "1"}, {"type": "node", "ref": "2"}]}]}})");
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  const std::vector<Ref<SceneObject>> markers = Made("Food", "Marker");
  ASSERT_EQ(markers.size(), 5u) << "Two stops, the line's two stops again, and the line's own marker";
  const Vec3 line = markers.back()->LocalPosition();
  EXPECT_NEAR(line.z, -1, 1e-6);
  // Single-precision longitudes by the antimeridian are a metre or so apart, a few units of this picture.
  EXPECT_NEAR(line.x, (markers[0]->LocalPosition().x + markers[1]->LocalPosition().x) / 2, 5);
  EXPECT_NEAR(line.y, markers[0]->LocalPosition().y, 5);
}

INSTANTIATE_TEST_SUITE_P(GpsMap, AntimeridianRelation, testing::Bool());

TEST_F(GpsMapTest, DrawsParksAndBusLinesAndPopulatesOnce) {
  const Ref<UiGpsMap> map = Open({"Parks", "BusLines"}, R"(, "displayWayAsPoint": false, "lineColor": "#336633")");
  app.Step(2);
  const std::vector<Ref<SceneObject>> parks = Made("Parks", "WayLoop");
  ASSERT_EQ(parks.size(), 3u);
  EXPECT_EQ(Made("Parks", "Marker").size(), 3u);
  const OsmWay& firstPark = Data(map, 0).ways.at(0);
  EXPECT_EQ(parks[0]->Get<UiTriangulator>()->Points().size(), firstPark.refIds.size() - 1);
  EXPECT_EQ(parks[0]->Get<UiTriangulator>()->GetColor(), ParseHtmlColor("#336633"));
  EXPECT_TRUE(parks[0]->Get<UiTriangulator>()->relativeSize);
  ExpectWaysAtTheirMarkers("Parks");

  // Bus lines are relations: their ways are drawn in the relation's colour, and their centres get a marker.
  const std::vector<Ref<SceneObject>> lines = Made("BusLines", "WayLine");
  ASSERT_EQ(lines.size(), 2u);
  const OsmRelation& firstLine = Data(map, 1).relations.at(0);
  EXPECT_EQ(lines[0]->Get<Polyline>()->GetColor(), ParseHtmlColor(firstLine.GetTagValue("colour")));
  EXPECT_EQ(Made("BusLines", "Marker").size(), 2u);
  EXPECT_NEAR(Made("BusLines", "Marker")[0]->LocalPosition().z, -1, 1e-6);
  for (const Ref<SceneObject>& line : lines) {
    EXPECT_NE(Vec2(line->LocalPosition()), Vec2(0)) << "a relation's way is drawn at its own centre";
    EXPECT_LT(glm::length(Vec2(line->LocalPosition())), 1024 * std::sqrt(2.0f));
  }

  const std::size_t made = app.Find("Screen/Zoom/Map/ParksLayer")->ChildCount();
  app.Find("Screen/Zoom/Map")->SetActive(false);
  app.Find("Screen/Zoom/Map")->SetActive(true);
  app.Step(3);
  EXPECT_EQ(app.Find("Screen/Zoom/Map/ParksLayer")->ChildCount(), made);
  map->ResetInitialization();
  app.Find("Screen/Zoom/Map")->SetActive(false);
  app.Find("Screen/Zoom/Map")->SetActive(true);
  app.Step(3);
  EXPECT_EQ(Made("Parks", "WayLoop").size(), 3u);
  EXPECT_EQ(Data(map, 0).ways.at(0).nodes.size(), firstPark.refIds.size());
}

class WayColours : public GpsMapTest, public testing::WithParamInterface<bool> {};

TEST_P(WayColours, ComeFromTheColourTagOfTheWayOrOfItsRelation) {
  const bool forced = GetParam();
  app.Write("marker.template.json", kMarker);
  app.Load(Town({"Areas"}, fmt::format(R"(, "displayWayAsPoint": false, "createCenterPoiForWay": false,
                                          "lineColor": "#808080", "forceLineColor": {})",
                                       forced)));
  const Ref<UiGpsMap> map = app.Find<UiGpsMap>("Screen/Zoom/Map");
  // Four ways round one square: red, a colour that does not read, none, and green; a blue relation holds the green.
  std::string ways;
  for (const auto& [id, colour] :
       std::vector<std::pair<int, std::string>>{{10, R"(, {"k": "colour", "v": "#FF0000"})"},
                                                {11, R"(, {"k": "colour", "v": "notacolour"})"},
                                                {12, ""},
                                                {13, R"(, {"k": "colour", "v": "#00FF00"})"}}) {
    ways += fmt::format(R"({}{{"id": "{}", "tags": [{{"k": "name", "v": "W{}"}}{}],
                          "nd": [{{"ref": "1"}}, {{"ref": "2"}}, {{"ref": "3"}}, {{"ref": "1"}}]}})",
                        ways.empty() ? "" : ",", id, id, colour);
  }
  map->ParsePoiJson(fmt::format(
      R"({{"Areas": {{"nodes": [{{"id": "1", "lat": "46.499", "lon": "2.499"}}, {{"id": "2", "lat": "46.499", "lon": "2.501"}},
                                {{"id": "3", "lat": "46.501", "lon": "2.501"}}],
                     "ways": [{}],
                     "relations": [{{"id": "20", "tags": [{{"k": "colour", "v": "#0000FF"}}],
                                     "members": [{{"type": "way", "ref": "13", "role": ""}}]}}]}}}})",
      ways));
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  std::vector<Color> colours;
  for (const Ref<SceneObject>& way : Made("Areas", "WayLoop"))
    colours.push_back(way->Get<UiTriangulator>()->GetColor());
  const Color grey = *ParseHtmlColor("#808080");  // NOLINT(bugprone-unchecked-optional-access): a colour that reads
  if (forced) {
    EXPECT_THAT(colours, ElementsAre(grey, grey, grey, grey, grey));
  } else {
    EXPECT_THAT(colours, ElementsAre(Color(1, 0, 0, 1), Color(0, 0, 0, 0), grey, Color(0, 1, 0, 1), Color(0, 0, 1, 1)));
  }
}

INSTANTIATE_TEST_SUITE_P(GpsMap, WayColours, testing::Bool());

TEST_F(GpsMapTest, AFrameSteppedPopulateMakesTheSameAndLogsItsTotal) {
  const Ref<UiGpsMap> map =
      Open({"Food", "Parks"}, R"(, "displayWayAsPoint": false)", R"(, "usePopulateCoroutine": true)");
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  EXPECT_EQ(Made("Food", "Marker").size(), 5u);
  EXPECT_EQ(Made("Parks", "WayLoop").size(), 3u);
  ExpectWaysAtTheirMarkers("Parks");
  EXPECT_TRUE(app.log.Contains("[Layer : Parks] Populate done in "));
  EXPECT_TRUE(app.log.Contains("[UiGPS] TOTAL Populate done in "));
  EXPECT_TRUE(app.log.Contains("-- Instanciated objects : 11"));
}

TEST_F(GpsMapTest, AFrameSteppedPopulateIsMadeOnceWhateverIsAskedMeanwhile) {
  // Waiting after every object, the populate spans many frames.
  const Ref<UiGpsMap> map = Open({"Food", "Parks"}, R"(, "displayWayAsPoint": false)",
                                 R"(, "usePopulateCoroutine": true, "targetPopulateFramerate": 1e9)");
  app.Step(3);
  ASSERT_FALSE(map->IsInit());
  map->Init();
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  app.Step(2);
  EXPECT_EQ(Made("Food", "Marker").size(), 5u);
  EXPECT_EQ(Made("Parks", "WayLoop").size(), 3u);
  EXPECT_EQ(app.log.Count("[UiGPS] TOTAL Populate done in "), 1);

  // A reset part way stops the populate, and the next enable makes everything again.
  map->ResetInitialization();
  app.Find("Screen/Zoom/Map")->SetActive(false);
  app.Find("Screen/Zoom/Map")->SetActive(true);
  app.Step(4);
  map->ResetInitialization();
  app.Step(40);
  EXPECT_FALSE(map->IsInit());
  app.Find("Screen/Zoom/Map")->SetActive(false);
  app.Find("Screen/Zoom/Map")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  app.Step(2);
  EXPECT_EQ(Made("Food", "Marker").size(), 5u);
  EXPECT_EQ(Made("Parks", "WayLoop").size(), 3u);
}

TEST_F(GpsMapTest, AResetBeforeTheFirstPopulateLeavesThatPopulateToCome) {
  const Ref<UiGpsMap> map = Open({"Food"});
  map->ResetInitialization();
  app.Step(3);
  EXPECT_TRUE(map->IsInit());
  EXPECT_EQ(Made("Food", "Marker").size(), map->layers[0].mapGo.size());
  EXPECT_FALSE(map->layers[0].mapGo.empty());
}

TEST_F(GpsMapTest, AFrameSteppedLayerThatFailsHoldsUpNoLaterLayer) {
  const Ref<UiGpsMap> map =
      Open({"Food", "Parks"}, R"(, "displayWayAsPoint": false)", R"(, "usePopulateCoroutine": true)");
  map->layers.at(0).layerItemPrefabs = nullptr;
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  EXPECT_FALSE(app.log.TakeErrors().empty());
  EXPECT_EQ(Made("Parks", "WayLoop").size(), 3u);
  EXPECT_TRUE(app.log.Contains("[UiGPS] TOTAL Populate done in "));
}

TEST_F(GpsMapTest, PoiJsonRoundTripsAndABadTextChangesNothing) {
  const Ref<UiGpsMap> map = Open({"Food", "Parks"});
  const std::string printed = map->PrintPoiJson();
  const Osm parks = Data(map, 1);
  map->ClearLayerData();
  EXPECT_TRUE(Data(map, 1).ways.empty());
  map->ParsePoiJson(printed);
  EXPECT_EQ(Data(map, 1), parks);

  map->ParsePoiJson("");
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("Cannot parse json :"));
  EXPECT_EQ(Data(map, 1), parks);
  for (const char* other : {"[]", "42", "null"}) {
    map->ParsePoiJson(other);
    EXPECT_THAT(app.log.TakeErrors(), HasSubstr("object of layers")) << other;
    EXPECT_EQ(Data(map, 1), parks) << other;
  }
  map->ParsePoiJson(R"({"Food": {"nodes": []}})");
  EXPECT_TRUE(app.log.Contains("no json poi info for layer : Parks"));
  EXPECT_TRUE(Data(map, 1).ways.empty());
}

TEST_F(GpsMapTest, ClearedLayersWriteNoDataAndAnUnnamedLayerReadsBackItsOwn) {
  const Ref<UiGpsMap> map = Open({"Parks", ""});
  Data(map, 1) = Data(map, 0);
  app.Step(2);
  ASSERT_TRUE(map->IsInit());
  ASSERT_FALSE(Data(map, 1).untaggedNodes.empty()) << "populating set the parks' corners aside";
  const std::string unnamed = Data(map, 1).GetJson().Write();
  map->ParsePoiJson(map->PrintPoiJson());
  EXPECT_EQ(Data(map, 1).GetJson().Write(), unnamed);

  map->layers[0].osmData->InitRefs();
  map->ClearLayerData();
  for (const std::size_t layer : {0u, 1u}) {
    const Json written = Data(map, layer).GetJson();
    EXPECT_EQ(written["nodes"].Size() + written["ways"].Size() + written["relations"].Size(), 0u) << layer;
  }
}

TEST_F(GpsMapTest, CommandButtonsShowWhileTheirLayersHoldData) {
  // The setup point stands in for a button here. The layers' own points are no data of the map's.
  app.Write("marker.template.json", kMarker);
  app.Write("points.json", R"([{"title": "Old Mill", "coordGPS": [46.5, 2.495]}])");
  app.Load(Town({"Food", "Parks"}, R"(, "commandBtn": "#NW", "customGpsNodeText": "@points.json")"));
  const Ref<UiGpsMap> map = app.Find<UiGpsMap>("Screen/Zoom/Map");
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  ASSERT_FALSE(app.Find<UiGpsMapOsmLayer>("Screen/Zoom/Map/FoodLayer")->Items().empty());
  map->SetCommandButtons();
  EXPECT_FALSE(app.Find("Screen/Zoom/Map/NW")->IsActiveSelf());
  map->ParsePoiJson(R"({"Food": {}, "Parks": {"nodes": [{"id": "1", "lat": "46.5", "lon": "2.5"}]}})");
  map->SetCommandButtons();
  EXPECT_TRUE(app.Find("Screen/Zoom/Map/NW")->IsActiveSelf());
}

class FreshMarkers : public GpsMapTest, public testing::WithParamInterface<bool> {};

TEST_P(FreshMarkers, AllShowUntilTheFirstZoomChangeHidesThoseThatCrowd) {
  const Ref<UiGpsMap> map = Open({"Food"}, "", GetParam() ? R"(, "usePopulateCoroutine": true)" : "");
  // In place of the town's cafés: two 25 m apart, a third far from both.
  map->ParsePoiJson(R"({"Food": {"nodes": [
    {"id": "1", "tags": [{"k": "name", "v": "First"}], "lat": "46.4993", "lon": "2.5022"},
    {"id": "2", "tags": [{"k": "name", "v": "Next door"}], "lat": "46.4993", "lon": "2.50253"},
    {"id": "3", "tags": [{"k": "name", "v": "Across town"}], "lat": "46.5023", "lon": "2.4979"}]}})");
  const Ref<UiZoomRect> zoom = app.Find<UiZoomRect>("Screen/Zoom");
  zoom->SetZoomClamped(0.5f);  // The whole town: markers 120 units apart or more, 94 m.
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  const auto shown = [&] {
    std::vector<std::string> names;
    for (const auto& item : app.Find<UiGpsMapOsmLayer>("Screen/Zoom/Map/FoodLayer")->Items()) {
      if (item->Owner().IsActiveSelf()) names.push_back(item->Response().GetTagValue("name"));
    }
    return names;
  };
  app.Step(3);
  EXPECT_THAT(shown(), ElementsAre("First", "Next door", "Across town"));
  zoom->SetZoomClamped(0.6f);  // About 95 units, 74 m: the later of the two close ones gives way.
  EXPECT_THAT(shown(), ElementsAre("First", "Across town"));
}

INSTANTIATE_TEST_SUITE_P(GpsMap, FreshMarkers, testing::Bool());

class CustomPoints : public GpsMapTest, public testing::WithParamInterface<bool> {};

TEST_P(CustomPoints, ComeFromJsonAndCsvInsideTheBox) {
  const bool stepped = GetParam();
  app.Write("points.json", R"([{"title": "Old Mill", "coordGPS": [46.5, 2.495]},
                               {"title": "Far", "coordGPS": {"x": 47, "y": 2.5}},
                               {"title": "Edge", "coordGPS": [46.507195, 2.5]}])");
  app.Write("points.csv",
            "name,subtitle,latitude,longitude,spaces\n"
            "North Car Park,Parking,46.503,2.4985,120\n"
            "Short,row\n"
            "\"Station, east\",Parking,46.4975,2.5085,240\n"
            "West edge,Parking,46.5,2.489548,10\n");
  const Ref<UiGpsMap> map = Open({"Food"}, R"(, "customGpsNodeText": "@points.json", "customCsvData": "@points.csv")",
                                 stepped ? R"(, "usePopulateCoroutine": true)" : "");
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  const Ref<UiGpsMapOsmLayer> layer = app.Find<UiGpsMapOsmLayer>("Screen/Zoom/Map/FoodLayer");
  std::vector<std::string> names;
  for (const auto& item : layer->Items()) names.push_back(item->Response().GetTagValue("name"));
  // "Edge" lies on the north edge, which is not the box's; "West edge" on the west one, which is.
  EXPECT_THAT(names, ElementsAre("Old Mill", "North Car Park", "Station, east", "West edge", "Café des Tilleuls",
                                 "The Copper Kettle", "Bistro Lumière", "Mill Bakery", "Corner Tea Room"));
  EXPECT_EQ(layer->Items().at(1)->Response().GetTagValue("spaces"), stepped ? "" : "120");
}

INSTANTIATE_TEST_SUITE_P(GpsMap, CustomPoints, testing::Bool());

TEST_F(GpsMapTest, AFrameSteppedPopulateNeverWaitsAfterACsvPoint) {
  app.Write("points.json", R"([{"title": "Old Mill", "coordGPS": [46.5, 2.495]}])");
  app.Write("points.csv", "name,subtitle,latitude,longitude\nA,P,46.503,2.4985\nB,P,46.5,2.5\nC,P,46.4975,2.5085\n");
  // A budget of a nanosecond on the real clock: every marker but a CSV one ends its frame.
  const Ref<UiGpsMap> map = Open({"Food"}, R"(, "customGpsNodeText": "@points.json", "customCsvData": "@points.csv")",
                                 R"(, "usePopulateCoroutine": true, "targetPopulateFramerate": 1e9)");
  Clock().SetStep(std::nullopt);
  const Ref<UiGpsMapOsmLayer> layer = app.Find<UiGpsMapOsmLayer>("Screen/Zoom/Map/FoodLayer");
  ASSERT_TRUE(app.StepUntil([&] { return layer->Items().size() > 1; }));
  // The three CSV points and the first OSM node came in the frame after the JSON point.
  EXPECT_EQ(layer->Items().size(), 5u);
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  EXPECT_EQ(layer->Items().size(), 9u);
}

TEST_F(GpsMapTest, AFrameSteppedPopulateCountsItsBudgetFromTheEndOfTheFrameBefore) {
  // A budget of 10 ms in frames of more than 25 ms: the time left of a frame's budget is gone by the next frame, so
  // each frame makes one object.
  const Ref<UiGpsMap> map = Open({"Food", "Parks"}, R"(, "displayWayAsPoint": false)",
                                 R"(, "usePopulateCoroutine": true, "targetPopulateFramerate": 100)");
  Clock().SetStep(std::nullopt);
  const auto made = [&] { return map->layers[0].mapGo.size() + map->layers[1].mapGo.size(); };
  std::vector<std::size_t> counts{0};
  for (int frame = 0; frame < 200 && !map->IsInit(); ++frame) {
    app.Step();
    counts.push_back(made());
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_TRUE(map->IsInit());
  EXPECT_EQ(counts.back(), 11u);
  for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i] - counts[i - 1], 1u) << "frame " << i;
}

class RelationCentre : public GpsMapTest, public testing::WithParamInterface<bool> {};

TEST_P(RelationCentre, StandsAtItsBoundsAndInsideTheMapWhenFrameStepped) {
  const bool stepped = GetParam();
  app.Write("marker.template.json", kMarker);
  app.Load(Town({"Night"}, "", stepped ? R"(, "usePopulateCoroutine": true)" : ""));
  const Ref<UiGpsMap> map = app.Find<UiGpsMap>("Screen/Zoom/Map");
  // Two stops of a night bus north of the town, beyond the map's top edge.
  map->ParsePoiJson(
      R"({"Night": {"nodes": [{"id": "1", "lat": "46.52", "lon": "2.5"}, {"id": "2", "lat": "46.53", "lon": "2.5"}],
    "relations": [{"id": "9", "tags": [{"k": "name", "v": "Night bus"}],
                   "members": [{"type": "node", "ref": "1", "role": ""}, {"type": "node", "ref": "2", "role": ""}]}]}})");
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  const std::vector<Ref<SceneObject>> markers = Made("Night", "Marker");
  ASSERT_EQ(markers.size(), 1u);
  const float top = app.Find("Screen/Zoom/Map/NW")->LocalPosition().y;
  if (stepped) {
    EXPECT_NEAR(markers[0]->LocalPosition().y, top, 1);
    EXPECT_NEAR(markers[0]->LocalPosition().x, 0, 40);
  } else {
    EXPECT_GT(markers[0]->LocalPosition().y, top + 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(GpsMap, RelationCentre, testing::Bool());

class RelationMembers : public GpsMapTest, public testing::WithParamInterface<std::tuple<bool, std::string>> {};

TEST_P(RelationMembers, LeaveOutTheHiddenRolesAndWhatTheFrameSteppedSwitchesTurnOff) {
  const auto& [stepped, switchedOff] = GetParam();
  app.Write("marker.template.json", kMarker);
  app.Load(Town({"Lines"}, R"(, "hideRelationsWithRoles": ["platform"], ")" + switchedOff + R"(": false)",
                stepped ? R"(, "usePopulateCoroutine": true)" : ""));
  const Ref<UiGpsMap> map = app.Find<UiGpsMap>("Screen/Zoom/Map");
  // A stop, a platform and a loop round them, none named, so only the relation shows them.
  map->ParsePoiJson(R"({"Lines": {"nodes": [{"id": "1", "lat": "46.5", "lon": "2.5"},
      {"id": "2", "lat": "46.501", "lon": "2.501"}, {"id": "3", "lat": "46.499", "lon": "2.501"}],
    "ways": [{"id": "10", "nd": [{"ref": "1"}, {"ref": "2"}, {"ref": "3"}, {"ref": "1"}]}],
    "relations": [{"id": "9", "tags": [{"k": "name", "v": "Line 4"}],
                   "members": [{"type": "node", "ref": "1", "role": "stop"}, {"type": "node", "ref": "2", "role": "platform"},
                               {"type": "way", "ref": "10", "role": ""}]}]}})");
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  // Markers: the stop and the relation's centre; the platform's role is hidden.
  std::size_t markers = 2, ways = 1;
  if (stepped && switchedOff == "showNodesOfRelation") markers = 1;
  if (stepped && switchedOff == "showCenterOfRelation") markers = 1;
  if (stepped && switchedOff == "showWaysOfRelation") ways = 0;
  EXPECT_EQ(Made("Lines", "Marker").size(), markers);
  EXPECT_EQ(Made("Lines", "WayLoop").size(), ways);
}

INSTANTIATE_TEST_SUITE_P(GpsMap, RelationMembers,
                         testing::Combine(testing::Bool(), testing::Values("showNodesOfRelation", "showWaysOfRelation",
                                                                           "showCenterOfRelation")));

class MissingData : public GpsMapTest, public testing::WithParamInterface<bool> {};

TEST_P(MissingData, LeavesItsLayerEmptyAndTheOthersPopulate) {
  const Ref<UiGpsMap> map = Open({"Food", "Parks"}, "", GetParam() ? R"(, "usePopulateCoroutine": true)" : "");
  map->layers.at(0).osmData.reset();
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("Error de deserialisation"));
  EXPECT_TRUE(map->layers[0].mapGo.empty());
  EXPECT_EQ(app.Find("Screen/Zoom/Map/FoodLayer")->ChildCount(), 0);
  EXPECT_FALSE(map->layers[1].mapGo.empty());
  if (GetParam()) {
    EXPECT_TRUE(map->layers[0].populateDone);
  }
}

INSTANTIATE_TEST_SUITE_P(GpsMap, MissingData, testing::Bool());

TEST_F(GpsMapTest, ExportsNamedPointsAndSetsItsBoxes) {
  const Ref<UiGpsMap> map = Open({"Parks"});
  Data(map, 0).InitRefs();
  for (OsmTag& tag : Data(map, 0).ways.at(0).tags) {
    if (tag.key == "name") tag.value = R"(The "Green")";
  }
  SetCurrentCulture("fr-FR");
  const std::string csv = map->layers[0].ExportOsmData2Csv(map->MapBox(), ";", "\n");
  SetCurrentCulture("");
  EXPECT_EQ(std::ranges::count(csv, '\n'), 4);
  EXPECT_THAT(csv, testing::ContainsRegex(R"re(;"Parks";"46\.[0-9]{8}";"2\.[0-9]{8}")re"))
      << "Eight decimals after a point, whatever the language";
  EXPECT_THAT(csv, testing::StartsWith("\"name\";\"subtitle\";\"latitude\";\"longitude\"\n\""));
  EXPECT_THAT(csv, HasSubstr(R"("The ""Green""";"Parks";)")) << "Quotes inside a cell are doubled";
  EXPECT_EQ(map->layers[0].ExportOsmData2Json(map->MapBox()).Size(), 3u);

  map->UpdateLayerBox();
  EXPECT_EQ(map->layers[0].request.GetBox(), "46.4928055,2.48954797,46.5071945,2.51045203");
  map->sizeInMeter = 1600;
  map->levelOfDetail = 17;
  map->UpdateGpsBounds();
  EXPECT_NEAR(map->origin1.originCoord.latitude, kNorthWest.latitude, 2e-4);
  EXPECT_NEAR(map->origin2.originCoord.longitude, kSouthEast.longitude, 2e-4);
  // A site by the date line: the west corner lies across it, and the corners still span the square's diagonal.
  for (const double longitude : {-179.999, 179.999}) {
    map->mapLatitude = 0;
    map->mapLongitude = longitude;
    map->UpdateGpsBounds();
    EXPECT_NEAR(GPS::HaversineDistance(map->origin1.originCoord, map->origin2.originCoord), 1.6 * std::sqrt(2), 0.01)
        << longitude;
    EXPECT_GT(map->origin1.originCoord.longitude, 179.99f) << longitude;
    EXPECT_LT(map->origin2.originCoord.longitude, -179.99f) << longitude;
  }
}

TEST_F(GpsMapTest, PointsExportedAsJsonOrCsvComeBackNamedAsALayersOwnPoints) {
  const Ref<UiGpsMap> exporting = Open({"Food"});
  app.Write("points.json", exporting->layers[0].ExportOsmData2Json(exporting->MapBox()).Write());
  app.Write("points.csv", exporting->layers[0].ExportOsmData2Csv(exporting->MapBox(), ",", "\n"));
  const Ref<UiGpsMap> map = Open({"Parks"}, R"(, "customGpsNodeText": "@points.json", "customCsvData": "@points.csv")");
  ASSERT_TRUE(app.StepUntil([&] { return map->IsInit(); }));
  std::vector<std::string> names;
  for (const auto& item : app.Find<UiGpsMapOsmLayer>("Screen/Zoom/Map/ParksLayer")->Items()) {
    names.push_back(item->Response().GetTagValue("name"));
  }
  names.resize(std::min<std::size_t>(names.size(), 10));
  const std::vector<std::string> cafes{"Café des Tilleuls", "The Copper Kettle", "Bistro Lumière", "Mill Bakery",
                                       "Corner Tea Room"};
  std::vector<std::string> twice = cafes;
  twice.insert(twice.end(), cafes.begin(), cafes.end());
  EXPECT_EQ(names, twice) << "The JSON points first, then the CSV ones";
}

TEST(MapOverlay, ReadsBackTheCoordinateAndSizeItWasPlacedByAndStopsAtTheMapsEdge) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Plan", "components": {"Rectangle": {"sizeDelta": [10, 10]}}}]}])");
  const UiGpsMapSetupPoint origin{.originCoord = kNorthWest};
  UiGpsMap::UiGpsMapOverlay overlay{.rItem = app.Find<Rectangle>("Screen/Plan"),
                                    .originCoord = GPS::Destination(kNorthWest, 135, 1),
                                    .overlaySizeInMeter = {200, 100}};
  overlay.SetPositionFromCoord({10, -20}, origin, 1280);
  EXPECT_NEAR(overlay.rItem->Size().x, 256, 1e-3);
  EXPECT_NEAR(overlay.rItem->Owner().LocalPosition().x, 10 + 1280 * std::sqrt(0.5f), 1);
  const GPS::GpsCoord placed = overlay.originCoord;
  overlay.originCoord = {};
  overlay.overlaySizeInMeter = {};
  overlay.SaveCoordFromCurrentPosition({10, -20}, origin, 1280);
  EXPECT_NEAR(overlay.originCoord.latitude, placed.latitude, 2e-5);
  EXPECT_NEAR(overlay.originCoord.longitude, placed.longitude, 2e-5);
  EXPECT_NEAR(overlay.overlaySizeInMeter.x, 200, 1e-2);
  EXPECT_NEAR(overlay.overlaySizeInMeter.y, 100, 1e-2);
  EXPECT_TRUE(app.log.Contains("p1x : 1.0886E+09")) << "The pixels of the steps are logged as the other numbers";
  EXPECT_TRUE(app.log.Contains("p1y : 7.5962E+08"));

  // Dragged far beyond the east of the world at a tiny scale, it stops at the east edge, on the origin's latitude.
  overlay.rItem->Owner().SetLocalPosition({1e30f, 0, 0});
  overlay.SaveCoordFromCurrentPosition({}, origin, 1e-6f);
  EXPECT_NEAR(overlay.originCoord.longitude, 180, 1e-3);
  EXPECT_NEAR(overlay.originCoord.latitude, kNorthWest.latitude, 1e-4);
}

TEST_F(GpsMapTest, AClickedMarkerComesFirstAndShowsTheTravelToItsNode) {
  const Ref<UiGpsMap> map = Open({"Food"});
  Data(map, 0).nodes.at(1).matrixInfo =
      MatrixInfo{.distance = 250.2f, .duration = 61, .coordPathArray = {{46.5f, 2.5f}, {46.501f, 2.501f}}};
  const Ref<LocalizeDirections> route = SceneObject::Create("Route")->Add<LocalizeDirections>(
      [&](LocalizeDirections& directions) { directions.map = map; });
  app.Step(2);
  const Ref<UiGpsMapOsmLayer> layer = app.Find<UiGpsMapOsmLayer>("Screen/Zoom/Map/FoodLayer");
  const Ref<UiGpsMapOsmLayerItem> second = layer->Items().at(1), first = layer->Items().at(0);
  second->OnClick({});
  EXPECT_EQ(layer->Items().at(0), second);
  EXPECT_EQ(second->Owner().SiblingIndex(), second->Owner().Parent()->ChildCount() - 1);
  EXPECT_TRUE(second->matrixGo->IsActiveSelf());
  EXPECT_EQ(second->durationLabel->Text(), "2min");
  EXPECT_EQ(second->distanceLabel->Text(), "251m");
  EXPECT_THAT(route->CurrentNode(), testing::Optional(testing::Field(&OsmNode::id, second->Response().id)));
  EXPECT_EQ(route->coords.size(), 2u);
  // A marker that goes away takes its route with it; one without travel data shows none.
  second->Owner().SetActive(false);
  EXPECT_FALSE(route->CurrentNode());
  first->OnClick({});
  EXPECT_FALSE(first->matrixGo->IsActiveSelf());
  EXPECT_FALSE(route->CurrentNode());
  // Travel data whose distance is no number shows no travel, and no figure made of it.
  Data(map, 0).nodes.at(2).matrixInfo = MatrixInfo{.distance = std::numeric_limits<float>::quiet_NaN(), .duration = 30};
  const Ref<UiGpsMapOsmLayerItem> third = layer->Items().at(2);
  third->OnClick({});
  EXPECT_FALSE(third->matrixGo->IsActiveSelf());
  EXPECT_EQ(third->durationLabel->Text(), "1min");
  EXPECT_EQ(third->distanceLabel->Text(), "0m");
}

TEST(MapMarkers, AClickedMarkerIsCentredAndTakesItsMovedPanelWithItWhenDestroyed) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "View", "components": {"Rectangle": {"sizeDelta": [400, 400]}, "RectMask": {},
       "ScrollView": {"content": "./Map:Rectangle", "movementType": "Clamped", "inertia": false}}, "children": [
      {"name": "Map", "components": {"Rectangle": {"sizeDelta": [2000, 2000]}}, "children": [
        {"name": "Panels", "components": {"Rectangle": {}, "ToggleGroup": {}}},
        {"name": "Marker", "position": [300, -200, 0],
         "components": {"Rectangle": {"sizeDelta": [24, 24]}, "Image": {},
                        "UiGpsMapOsmLayerItem": {"targetInfoPanel": "./Panel"}},
         "children": [{"name": "Panel", "position": [0, 40, 0], "components": {"Rectangle": {}}}]}]}]}]}])");
  app.Step();
  const Ref<UiGpsMapOsmLayerItem> marker = app.Find<UiGpsMapOsmLayerItem>("Screen/View/Map/Marker");
  marker->Init({}, {}, app.Find<ToggleGroup>("Screen/View/Map/Panels"));
  const Ref<SceneObject> panel = app.Find("Screen/View/Map/Marker/Panel");
  marker->OnClick({});
  EXPECT_EQ(panel->Parent(), app.Find("Screen/View/Map/Panels"));
  EXPECT_NEAR(glm::distance(marker->Owner().Position(), app.Find("Screen/View")->Position()), 0, 0.01);
  marker->Owner().Destroy();
  app.Step();
  EXPECT_FALSE(panel);
}

TEST(MapMarkers, KeepTheirSizeOnTheScreenAndTheirMovedPanelBesideThemAtEveryZoomAndCloseItWhenSwitchedOff) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Zoom", "components": {"Rectangle": {"sizeDelta": [1000, 1000]},
       "UiZoomRect": {"startSize": 0.5, "minSize": 0.5, "maxSize": 1}}, "children": [
      {"name": "Panels", "components": {"Rectangle": {}, "ToggleGroup": {}}},
      {"name": "Layer", "components": {"Rectangle": {}, "UiGpsMapOsmLayer": {}}, "children": [
        {"name": "Marker", "position": [100, 0, 0],
         "components": {"Rectangle": {"sizeDelta": [24, 24]}, "Toggle": {},
                        "UiGpsMapOsmLayerItem": {"targetInfoPanel": "./Panel", "toggle": ".:Toggle"}},
         "children": [{"name": "Panel", "position": [0, 40, 0], "components": {"Rectangle": {}}}]}]}]}]}])");
  app.Step(2);
  const Ref<UiGpsMapOsmLayerItem> marker = app.Find<UiGpsMapOsmLayerItem>("Screen/Zoom/Layer/Marker");
  const Ref<SceneObject> panel = app.Find("Screen/Zoom/Layer/Marker/Panel");
  marker->Init({}, app.Find<UiGpsMapOsmLayer>("Screen/Zoom/Layer"), app.Find<ToggleGroup>("Screen/Zoom/Panels"));
  EXPECT_EQ(marker->Owner().LocalScale(), Vec3(2, 2, 1)) << "Twice its size at half the zoom";
  marker->OnClick({});
  ASSERT_EQ(panel->Parent(), app.Find("Screen/Zoom/Panels"));
  for (const float zoom : {0.5f, 1.0f, 0.75f}) {
    app.Find<UiZoomRect>("Screen/Zoom")->SetZoomClamped(zoom);
    EXPECT_EQ(marker->Owner().LocalScale(), Vec3(1 / zoom, 1 / zoom, 1)) << zoom;
    EXPECT_EQ(panel->LocalScale(), Vec3(1 / zoom, 1 / zoom, 1)) << zoom;
    const Vec3 beside = marker->Owner().PointToWorld({0, 40, 0});
    EXPECT_NEAR(glm::distance(panel->Position(), beside), 0, 1e-3f) << zoom;
  }

  // Switched off while its panel is open, it closes the panel.
  const Ref<Toggle> toggle = app.Find<Toggle>("Screen/Zoom/Layer/Marker");
  toggle->SetIsOn(true);
  marker->Owner().SetActive(false);
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(panel->IsActiveSelf());
}

TEST(MapMarkers, ShowTagsThroughTheirReplacementsOrSubstitutesAndColourThemselvesByATagsValue) {
  TestApp app;
  app.Load(R"json([{"name": "Marker", "components": {"Rectangle": {}, "UiGpsMapOsmLayerItem": {
    "textBindings": [{"tag": "name", "trBinding": "./Name", "text": "./Name:Label",
                      "stringReplace": [{"find": "Saint", "replace": "St"}, {"find": "", "replace": "x"},
                                        {"find": "St ", "replace": "St. "}]},
                     {"tag": "cuisine", "trBinding": "./Cuisine", "text": "./Cuisine:Label"},
                     {"tag": "opening_hours", "trBinding": "./Hours", "text": "./Hours:Label",
                      "tagSubstitue": [{"tag": "shop", "value": "", "substituteText": "Ask inside"}]}],
    "imageBindings": [{"tag": "route_ref", "imagesColor": ["./Badge:Image"], "colorLocalizeSO": {
      "type": "ColorLocalizeSO",
      "colorRefs": [{"id": "1", "color": "#00FF00"}, {"id": "12", "color": "#FF0000"}, {"id": "12", "color": "#0000FF"}]}}]}},
    "children": [{"name": "Name", "components": {"Rectangle": {}, "Label": {}}},
                 {"name": "Cuisine", "components": {"Rectangle": {}, "Label": {}}},
                 {"name": "Hours", "components": {"Rectangle": {}, "Label": {}}},
                 {"name": "Badge", "components": {"Rectangle": {}, "Image": {}}}]}])json");
  OsmResponseObject stop;
  stop.tags = {{"name", "Saint Jean Saint Paul"}, {"route_ref", "12"}};
  app.Find<UiGpsMapOsmLayerItem>("Marker")->Init(stop, nullptr, nullptr);
  // Each replacement works on what the one before it left.
  EXPECT_EQ(app.Find<Label>("Marker/Name")->Text(), "St. Jean St. Paul");
  EXPECT_FALSE(app.Find("Marker/Cuisine")->IsActiveSelf());
  // A substitute for an empty value stands in for a missing tag.
  EXPECT_TRUE(app.Find("Marker/Hours")->IsActiveSelf());
  EXPECT_EQ(app.Find<Label>("Marker/Hours")->Text(), "Ask inside");
  EXPECT_EQ(app.Find<Image>("Marker/Badge")->GetColor(), Color(1, 0, 0, 1));
}

/// Four markers of one layer, at zoom 0.5 where markers closer than 120 units crowd one another, and an object
/// beside them to move them into.
struct MarkerField {
  MarkerField() {
    app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Zoom", "components": {"Rectangle": {"sizeDelta": [1000, 1000]},
         "UiZoomRect": {"startSize": 0.5, "minSize": 0.5, "maxSize": 1}}, "children": [
        {"name": "Layer", "components": {"Rectangle": {}, "UiGpsMapOsmLayer": {}}, "children": [
          {"name": "A", "position": [0, 0, 0], "components": {"UiGpsMapOsmLayerItem": {}}},
          {"name": "B", "position": [100, 0, 0], "components": {"UiGpsMapOsmLayerItem": {}}},
          {"name": "C", "position": [130, 0, 0], "components": {"UiGpsMapOsmLayerItem": {}}},
          {"name": "D", "position": [0, 120, 0], "components": {"UiGpsMapOsmLayerItem": {}}},
          {"name": "Elsewhere", "position": [0, 200, 0]}]}]}]}])");
    app.Step();
    layer = app.Find<UiGpsMapOsmLayer>("Screen/Zoom/Layer");
    for (const char* name : {"A", "B", "C", "D"}) {
      markers.push_back(app.Find(std::string("Screen/Zoom/Layer/") + name));
      layer->AddItem(markers.back()->Get<UiGpsMapOsmLayerItem>());
    }
  }

  /// The names of the markers that are there and active.
  std::string Shown() const {
    std::string names;
    for (const Ref<SceneObject>& marker : markers) {
      if (marker && marker->IsActiveSelf()) names += marker->name;
    }
    return names;
  }

  TestApp app;
  Ref<UiGpsMapOsmLayer> layer;
  std::vector<Ref<SceneObject>> markers;
};

TEST(MapMarkers, HideThoseThatCrowdAShownOne) {
  MarkerField field;
  const Ref<UiGpsMapOsmLayer>& layer = field.layer;
  layer->AddItem(field.markers[0]->Get<UiGpsMapOsmLayerItem>());
  EXPECT_EQ(layer->Items().size(), 4);
  // At zoom 0.5 the distance is 120: B is too close to A; C is close only to the hidden B; D is exactly 120 away.
  layer->ProcessVisibility();
  EXPECT_EQ(field.Shown(), "ACD");
  // A click puts B first: now A gives way.
  layer->OnItemClick(field.markers[1]->Get<UiGpsMapOsmLayerItem>());
  field.app.Find<UiZoomRect>("Screen/Zoom")->SetZoomClamped(0.75f);  // About 67 units.
  EXPECT_EQ(field.Shown(), "ABD");
  // 60 / 0.75 x 0.5 ^ 0.25 is 67.27 units.
  const auto probe = [&](float x) {
    const Ref<SceneObject> marker = SceneObject::Create("Probe", &layer->Owner());
    marker->SetLocalPosition({x, 0, 0});
    return marker->Add<UiGpsMapOsmLayerItem>();
  };
  EXPECT_TRUE(layer->ItemOverlap(*probe(0), *probe(67.2f)));
  EXPECT_FALSE(layer->ItemOverlap(*probe(0), *probe(67.4f)));
  field.app.Find<UiZoomRect>("Screen/Zoom")->SetZoomClamped(0.5f);
  EXPECT_EQ(field.Shown(), "BD");
  field.app.Find<UiZoomRect>("Screen/Zoom")->SetZoomClamped(1);
  EXPECT_EQ(field.Shown(), "ABCD");
  // A cleared layer takes its markers again, and forgets one that is gone.
  layer->Clear();
  for (const char* name : {"C", "D"})
    layer->AddItem(field.app.Find<UiGpsMapOsmLayerItem>(std::string("Screen/Zoom/Layer/") + name));
  field.app.Find("Screen/Zoom/Layer/C")->Destroy();
  field.app.Step();
  layer->ProcessVisibility();
  ASSERT_EQ(layer->Items().size(), 1);
  EXPECT_EQ(&layer->Items()[0]->Owner(), field.app.Find("Screen/Zoom/Layer/D").Get());
}

TEST(MapMarkers, AStrewnFieldHidesWhatTheKeptListWouldHide) {
  // Hundreds of markers at several heights after the four, decided by the pass and by the rule itself: a marker is
  // hidden when one kept before it lies closer than 120 units. A marker far off widens the cells of the pass far
  // beyond the distance, so that many shown markers share a cell.
  for (const bool farOff : {false, true}) {
    SCOPED_TRACE(farOff ? "with a marker far off" : "all near");
    MarkerField field;
    std::uint32_t seed = 11;
    const auto next = [&seed] { return static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / (1 << 24); };
    for (int i = 0; i < 600; ++i) {
      const Ref<SceneObject> marker = SceneObject::Create("Marker", &field.layer->Owner());
      marker->SetLocalPosition(farOff && i == 300 ? Vec3(200'000, 0, 0)
                                                  : Vec3(next() * 1000, next() * 1000, (next() - 0.5f) * 200));
      field.layer->AddItem(marker->Add<UiGpsMapOsmLayerItem>());
      field.markers.push_back(marker);
    }
    field.layer->ProcessVisibility();
    std::vector<Vec3> kept;
    for (const Ref<SceneObject>& marker : field.markers) {
      const Vec3 at = marker->LocalPosition();
      const bool crowded =
          std::ranges::any_of(kept, [&](Vec3 other) { return glm::dot(at - other, at - other) < 14400; });
      if (!crowded) kept.push_back(at);
      ASSERT_EQ(marker->IsActiveSelf(), !crowded) << at.x << ", " << at.y << ", " << at.z;
    }
    EXPECT_THAT(kept.size(), testing::AllOf(testing::Gt(50), testing::Lt(500)));
  }
}

TEST(MapMarkers, MarkersAtTheEndsOfTheNumbersCrowdNoOther) {
  // So far apart that the span of the markers is no number of its own.
  MarkerField field;
  for (const float x : {3e38f, -3e38f}) {
    const Ref<SceneObject> marker = SceneObject::Create("Far", &field.layer->Owner());
    marker->SetLocalPosition({x, 0, 0});
    field.layer->AddItem(marker->Add<UiGpsMapOsmLayerItem>());
    field.markers.push_back(marker);
  }
  field.layer->ProcessVisibility();
  EXPECT_EQ(field.Shown(), "ACDFarFar");
}

TEST(MapMarkers, ThePassSeesWhatChangedInTheMarkersSinceTheLastOne) {
  struct Case {
    const char* change;
    std::function<void(MarkerField&)> make;
    const char* shown;
  };
  const Case cases[] = {
      {"B moved away from A", [](MarkerField& field) { field.markers[1]->SetLocalPosition({300, 0, 0}); }, "ABCD"},
      {"B moved by its layout", [](MarkerField& field) { field.markers[1]->DriveLocalPosition({300, 0, 0}); }, "ABCD"},
      {"A destroyed",
       [](MarkerField& field) {
         field.markers[0]->Destroy();
         field.app.Step();
       },
       "BD"},
      {"A's marker removed, its object kept",
       [](MarkerField& field) { field.markers[0]->Get<UiGpsMapOsmLayerItem>()->DestroyNow(); }, "ABD"},
      {"A hidden by another", [](MarkerField& field) { field.markers[0]->SetActive(false); }, "ACD"},
      {"B shown by another", [](MarkerField& field) { field.markers[1]->SetActive(true); }, "ACD"},
      {"A hidden while the layer is off",
       [](MarkerField& field) {
         field.layer->Owner().SetActive(false);
         field.markers[0]->SetActive(false);
         field.layer->Owner().SetActive(true);
       },
       "ACD"},
      // Keeping its place on the map, D comes 80 units from A in the space of its new parent.
      {"D re-parented",
       [](MarkerField& field) { field.markers[3]->SetParent(field.app.Find("Screen/Zoom/Layer/Elsewhere")); }, "AC"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.change);
    MarkerField field;
    field.layer->ProcessVisibility();
    field.layer->ProcessVisibility();
    ASSERT_EQ(field.Shown(), "ACD");
    test.make(field);
    field.layer->ProcessVisibility();
    EXPECT_EQ(field.Shown(), test.shown);
  }
}

}  // namespace
}  // namespace veltora
