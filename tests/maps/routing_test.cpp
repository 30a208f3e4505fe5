/*
 * Checks route lines, travel matrices and reachable areas on a small GPS map, from a JSON scene to
 * drawn points. The request tests set canned answers on a local server, load a scene whose URLs
 * point there, start a coroutine and step the app until a callback or result shows up; then they
 * read the sent request, the log and the scene. An answer has to be served before the request that
 * needs it starts. Map positions are held latitude first, while route and area answers have
 * longitude first, so expected pairs look turned round.
 */
#include <gmock/gmock.h>

#include "data/skins/toggle_skins.h"
#include "engine/content/text_asset.h"
#include "engine/scene/scene_object.h"
#include "engine/text/culture.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/shapes.h"
#include "engine/ui/text/label.h"
#include "maps/gps_map/gps_map.h"
#include "maps/routing/isochrones.h"
#include "maps/routing/travel_overlays.h"
#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Feeds both the scene and the expected requests, so the two stay equal. The log check in the
// directions test repeats its first characters, so a new value has to be changed there too.
constexpr std::string_view kKey = "5b3ce3597851110001cf6248a1b2c3d4";

/// A map of 1000 x 1000 units from (50, 0) in the north-west to (49, 1) in the south-east, with the three overlays.
std::string Site(const std::string& url) {
  // Doubled braces come out of the formatter as single ones; {0} puts the key and {1} the server
  // address into both overlays. Route starts inactive so that a test can see a selection switch it
  // on. The project is set to latitude 10.5 and longitude 20.25, far from the map's centre, so a
  // request shows which of the two was sent.
  return fmt::format(R"([
  {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Map", "components": {{"Rectangle": {{"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [1000, 1000]}},
       "UiGpsMap": {{"origin1": {{"originRect": "#Map:Rectangle", "originCoord": {{"latitude": 50, "longitude": 0}}}},
                    "origin2": {{"originRect": "#Map:Rectangle", "originCoord": {{"latitude": 49, "longitude": 1}}}},
                    "projectIsCenteredOnTheMap": false, "customProjectGpsCoord": [10.5, 20.25],
                    "mapLatitude": 49.5, "mapLongitude": 0.5}}}},
     "children": [
       {{"name": "Route", "active": false, "children": [
         {{"name": "Back", "components": {{"Rectangle": {{}}, "Polyline": {{}}}}}},
         {{"name": "Front", "components": {{"Rectangle": {{}}, "Polyline": {{}}}}}},
         {{"name": "Start", "components": {{"Rectangle": {{}}}}}},
         {{"name": "End", "components": {{"Rectangle": {{}}}}}}]}},
       {{"name": "Rows", "children": []}}]}}]}},
  {{"name": "Directions", "components": {{"LocalizeDirections": {{
     "map": "#Map:UiGpsMap", "parentGo": "#Route", "lineBackground": "#Back:Polyline", "lineForeground": "#Front:Polyline",
     "startPathRectTr": "#Start:Rectangle", "endPathRectTr": "#End:Rectangle", "percent": 0.5,
     "authOpenRouteService": {{"type": "StringVariable", "defaultValue": "{0}"}},
     "urlOpenRouteService": {{"type": "StringVariable", "defaultValue": "{1}/directions"}}}}}}}},
  {{"name": "Matrix", "components": {{"LocalizeMatrix": {{"map": "#Map:UiGpsMap",
     "authOpenRouteService": {{"type": "StringVariable", "defaultValue": "{0}"}},
     "urlOpenRouteService": {{"type": "StringVariable", "defaultValue": "{1}/matrix"}}}}}}}}])",
                     kKey, url);
}

// The path is taken by value and moved in, so callers can pass a braced list of (latitude,
// longitude) pairs. The id also goes into the name tag, which the selection test looks for in the
// log as "Place 8".
OsmNode Node(std::uint64_t id, std::vector<Vec2> path) {
  OsmNode node;
  node.id = id;
  node.tags.push_back({"name", fmt::format("Place {}", id)});
  node.matrixInfo =
      MatrixInfo{.coord = {49.5f, 0.5f}, .distance = 100, .duration = 60, .coordPathArray = std::move(path)};
  return node;
}

// The rectangle is centred on its origin, so x = (longitude - west) / span * 1000 - 500, and y
// grows to the north. Latitude 50 at longitude 0 is thus the corner (-500, 500), and the middle of
// both ranges is (0, 0).
TEST(RouteOverlay, MapsCoordinatesLinearlyBetweenTheSetupPoints) {
  TestApp app;
  TestServer server;
  app.Load(Site(server.Url()));
  const Ref<LocalizeDirections> directions = app.Find<LocalizeDirections>("Directions");
  EXPECT_EQ(directions->CoordPositionOnMap({49.5f, 0.5f}), Vec2(0, 0));
  EXPECT_EQ(directions->CoordPositionOnMap({50, 0}), Vec2(-500, 500));
  EXPECT_EQ(directions->CoordPositionOnMap({49, 1}), Vec2(500, -500));
  EXPECT_FLOAT_EQ(directions->RatioLon(), 1);

  // Across the antimeridian, a quarter of the way in on either side of it.
  directions->map->origin1.originCoord.longitude = 179.5f;
  // From 179.5 east to -179.5 is one degree, not -359. Longitude 179.75 is 0.25 of that span, so x
  // is 250 - 500 = -250; -179.75 is 0.75 of it, so x is 250. The tolerance leaves room for float
  // rounding at such large longitudes.
  directions->map->origin2.originCoord.longitude = -179.5f;
  EXPECT_NEAR(directions->CoordPositionOnMap({49.5f, 179.75f}).x, -250, 0.5);
  EXPECT_NEAR(directions->CoordPositionOnMap({49.5f, -179.75f}).x, 250, 0.5);
  EXPECT_FLOAT_EQ(directions->RatioLon(), 1);

  // A map wider than half the earth, and one of the whole earth, run east from the first corner as they stand.
  directions->map->origin1.originCoord.longitude = -100;
  // The span is 200 degrees here although the other way round would be 160, so the shorter way
  // must not be chosen. Longitude 50 is 150 of 200 degrees in, which gives 750 - 500 = 250.
  directions->map->origin2.originCoord.longitude = 100;
  EXPECT_NEAR(directions->CoordPositionOnMap({49.5f, 50}).x, 250, 0.5);
  EXPECT_FLOAT_EQ(directions->map->MapBox().West(), -100);
  EXPECT_FLOAT_EQ(directions->map->MapBox().East(), 100);
  directions->map->origin1.originCoord.longitude = -180;
  directions->map->origin2.originCoord.longitude = 180;
  // Both corners name the same meridian, yet the span has to be 360 and not 0, which would leave
  // nothing to divide by. Longitude -170 is 10 degrees in: 10 / 360 * 1000 - 500 = -472.2.
  EXPECT_FLOAT_EQ(directions->RatioLon(), 360);
  EXPECT_NEAR(directions->CoordPositionOnMap({49.5f, 90}).x, 250, 0.5);
  EXPECT_NEAR(directions->CoordPositionOnMap({49.5f, -170}).x, -472.2, 0.5);
}

// Follows one overlay through three selections: a first route, a different one that replaces it,
// and the same one again, which clears it. The order matters because the meaning of a selection
// depends on the node that is current when it arrives.
TEST(RouteOverlay, ShowsTheSelectedRouteAndHidesItOnASecondSelection) {
  TestApp app;
  TestServer server;
  app.Load(Site(server.Url()));
  app.Step();
  const Ref<LocalizeDirections> directions = app.Find<LocalizeDirections>("Directions");
  const OsmNode first = Node(7, {{50, 0}, {49.75f, 0.25f}, {49.5f, 0.5f}, {49.25f, 0.75f}, {49, 1}});
  directions->SetTravel(first);
  EXPECT_TRUE(app.Find("Screen/Map/Route")->IsActiveSelf());
  // The background line takes all five points, while the foreground is cut by the scene's percent
  // of 0.5 to the first two. The markers sit on the path's two ends, not on the ends of the
  // shortened line.
  EXPECT_EQ(app.Find<Polyline>("Screen/Map/Route/Back")->Points().size(), 5u);
  EXPECT_THAT(app.Find<Polyline>("Screen/Map/Route/Front")->Points(), ElementsAre(Vec2(-500, 500), Vec2(-250, 250)));
  EXPECT_EQ(app.Find<Rectangle>("Screen/Map/Route/Start")->AnchoredPosition(), Vec2(-500, 500));
  EXPECT_EQ(app.Find<Rectangle>("Screen/Map/Route/End")->AnchoredPosition(), Vec2(500, -500));
  app.StepSeconds(0.5);
  // The overlay's clock runs with the app's steps. The bound is a little under the half second
  // stepped, and a clearly positive value is needed for the reset to 0 below to prove anything.
  EXPECT_GT(directions->time, 0.4f);

  directions->SetTravel(Node(8, {{49.5f, 0.5f}, {49, 0}}));
  EXPECT_EQ(directions->time, 0);
  EXPECT_THAT(directions->CurrentNode(), testing::Optional(testing::Field(&OsmNode::id, 8u)));
  // This node is built afresh, so the overlay has to recognise the selection by its contents and
  // not by the object it was handed.
  directions->SetTravel(Node(8, {{49.5f, 0.5f}, {49, 0}}));
  EXPECT_FALSE(directions->CurrentNode());
  EXPECT_FALSE(app.Find("Screen/Map/Route")->IsActiveSelf());
  EXPECT_TRUE(app.log.Contains("[SetTravel] Name : Place 8"));
}

// The expected counts fit (points - 1) * share, rounded down. Five points give 4 * 0.5 = 2, 4 * 1
// = 4 and 4 * 0.2 = 0.8, so 0; even a full share leaves out the last point.
TEST(RouteOverlay, DrawsAShareOfThePathWithoutItsLastPoint) {
  TestApp app;
  const Ref<Polyline> line = SceneObject::Create("Line")->Add<Polyline>();
  const std::vector<Vec2> path{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  // Passing coordinates through unchanged keeps the map out of this test, so the cut alone decides
  // the result.
  const auto same = [](Vec2 coord) { return coord; };
  LocalizeBase::DefaultDrawLineFunction(line, path, same, 0.5f);
  EXPECT_EQ(line->Points().size(), 2u);
  LocalizeBase::DefaultDrawLineFunction(line, path, same, 1);
  EXPECT_EQ(line->Points().size(), 4u);
  LocalizeBase::DefaultDrawLineFunction(line, path, same, 0.2f);
  EXPECT_TRUE(line->Points().empty());
  // Fills the line again first, as it is already empty from the small share and would otherwise
  // pass without being cleared. A share that is not a number needs its own handling, because
  // converting it to an integer is undefined in C++.
  LocalizeBase::DefaultDrawLineFunction(line, path, same, 1);
  LocalizeBase::DefaultDrawLineFunction(line, path, same, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(line->Points().empty());
}

// The stored answer is looked at again in a step, so data and marker can be set or removed between
// steps and the next one picks that up. Lines and markers are borrowed from the Route object,
// which stays inactive here; their points and positions can be read all the same.
TEST(RouteOverlay, AStoredRouteIsReadAgainAndDrawnWholeEveryFrameWhileItHasAProgressMarker) {
  TestApp app;
  TestServer server;
  app.Load(Site(server.Url()));
  const Ref<LocalizeMatrix> stored = app.Find<LocalizeMatrix>("Matrix");
  stored->lineBackground = app.Find<Polyline>("Screen/Map/Route/Back");
  stored->lineForeground = app.Find<Polyline>("Screen/Map/Route/Front");
  stored->startPathRectTr = app.Find<Rectangle>("Screen/Map/Route/Start");
  stored->endPathRectTr = app.Find<Rectangle>("Screen/Map/Route/End");
  stored->data = MakeAsset<TextAsset>();
  // The service writes [longitude, latitude].
  stored->data->text =
      R"({"features": [{"geometry": {"coordinates": [[0, 50], [0.25, 49.75], [0.5, 49.5], [1, 49]]}}]})";
  app.Step();
  EXPECT_TRUE(stored->coords.empty()) << "Nothing is drawn without a progress marker";

  // Start doubles as the progress marker. Setting this field is the one change since the last
  // step, so it alone explains why the route is now read.
  stored->progressPathRectTr = app.Find<Rectangle>("Screen/Map/Route/Start");
  app.Step();
  // The pairs have been turned to latitude first while reading: [0.25, 49.75] in the text is
  // (49.75, 0.25) here.
  EXPECT_THAT(stored->coords, ElementsAre(Vec2(50, 0), Vec2(49.75f, 0.25f), Vec2(49.5f, 0.5f), Vec2(49, 1)));
  EXPECT_EQ(stored->percent, 1);
  EXPECT_EQ(stored->length, 1);
  EXPECT_EQ(app.Find<Polyline>("Screen/Map/Route/Back")->Points().size(), 4u);
  // Percent is 1, yet the foreground has three of the four points because the cut leaves out the
  // last one; the background gets them all.
  EXPECT_THAT(app.Find<Polyline>("Screen/Map/Route/Front")->Points(),
              ElementsAre(Vec2(-500, 500), Vec2(-250, 250), Vec2(0, 0)));
  EXPECT_EQ(app.Find<Rectangle>("Screen/Map/Route/Start")->AnchoredPosition(), Vec2(-500, 500));
  EXPECT_EQ(app.Find<Rectangle>("Screen/Map/Route/End")->AnchoredPosition(), Vec2(500, -500));

  // Taking the data away empties the coordinates in the next step, but the line is not redrawn and
  // keeps its four old points.
  stored->data = nullptr;
  app.Step();
  EXPECT_TRUE(stored->coords.empty());
  EXPECT_EQ(app.Find<Polyline>("Screen/Map/Route/Back")->Points().size(), 4u) << "Without a route nothing is drawn";
}

TEST(RoutingRequests, AskForDirectionsWithPointsWhateverTheLanguage) {
  TestApp app;
  TestServer server;
  server.Serve("/directions", R"({"features": [{"geometry": {"coordinates": [[20.25, 10.5], [20.5, 10.75]]}}]})");
  app.Load(Site(server.Url()));
  // French writes a decimal comma. If the request followed the culture, 20.25 would become "20,25"
  // and could no longer be told from the comma between longitude and latitude.
  SetCurrentCulture("fr-FR");
  std::vector<Vec2> points;
  std::string gotId;
  const Ref<LocalizeDirections> directions = app.Find<LocalizeDirections>("Directions");
  // The callbacks write to locals by reference, so the test has to wait for the answer before
  // these go out of scope. The destination is given as latitude 10.75 and longitude 20.5.
  directions->Start(directions->GetDirectionsCoroutine(
      "42", {10.75f, 20.5f}, [&](const std::string& id, const std::vector<Vec2>& route) { gotId = id, points = route; },
      {}));
  ASSERT_TRUE(app.StepUntil([&] { return !points.empty(); }));
  SetCurrentCulture("");
  EXPECT_EQ(gotId, "42");
  EXPECT_THAT(points, ElementsAre(Vec2(10.5f, 20.25f), Vec2(10.75f, 20.5f)));
  const ReceivedRequest request = server.Requests().at(0);
  // The start is the scene's custom project position, since the map is told not to centre the
  // project on itself. Both ends are written longitude first.
  EXPECT_EQ(request.target, fmt::format("/directions?api_key={}&start=20.25,10.5&end=20.5,10.75", kKey));
  // The request carries the key, but the logged URL has an empty api_key. The second check makes
  // sure that the full form is not logged beside it.
  EXPECT_THAT(app.log.Text(), HasSubstr("URL : " + server.Url() + "/directions?api_key=&start=20.25,10.5"));
  EXPECT_THAT(app.log.Text(), testing::Not(HasSubstr(std::string("URL : ") + server.Url() + "/directions?api_key=5b")));
}

// Default float formatting turns 0.00005 into 5e-05, so the number has to be written in fixed
// notation. The negative longitude checks that the sign survives and that no padding zeros follow.
TEST(RoutingRequests, WriteCoordinatesNearZeroWithoutAnExponent) {
  TestApp app;
  TestServer server;
  server.Serve("/directions", R"({"features": [{"geometry": {"coordinates": [[0, 0], [1, 1]]}}]})");
  app.Load(Site(server.Url()));
  bool done = false;
  const Ref<LocalizeDirections> directions = app.Find<LocalizeDirections>("Directions");
  directions->Start(directions->GetDirectionsCoroutine(
      "1", {0.00005f, -0.0001f}, [&](const std::string&, const std::vector<Vec2>&) { done = true; }, {}));
  ASSERT_TRUE(app.StepUntil([&] { return done; }));
  EXPECT_THAT(server.Requests().at(0).target, testing::EndsWith("&end=-0.0001,0.00005"));
}

// The body is valid JSON and the request itself succeeds, so the missing route has to be noticed
// when the features are read. The failure goes to the error callback and the log, and the result
// callback stays silent.
TEST(RoutingRequests, AnAnswerWithoutARouteIsAnError) {
  TestApp app;
  TestServer server;
  server.Serve("/directions", R"({"features": []})");
  app.Load(Site(server.Url()));
  bool gotResult = false;
  std::string error;
  const Ref<LocalizeDirections> directions = app.Find<LocalizeDirections>("Directions");
  directions->Start(directions->GetDirectionsCoroutine(
      "42", {10.75f, 20.5f}, [&](const std::string&, const std::vector<Vec2>&) { gotResult = true; },
      [&](const std::string& text) { error = text; }));
  ASSERT_TRUE(app.StepUntil([&] { return !error.empty(); }));
  EXPECT_FALSE(gotResult);
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("no route"));
}

// Values in the answer belong to places by position, not by id. The ids are given as 30, 10, 20,
// an order that sorting would change: place 10 is second and so gets 120.5 and 1000, place 20 is
// third and gets 30 and 250.
TEST(RoutingRequests, AskTheTravelToEachPlaceInOneMatrix) {
  TestApp app;
  TestServer server;
  server.Serve("/matrix", R"({"durations": [[60, 120.5, 30]], "distances": [[500, 1000, 250]]})");
  app.Load(Site(server.Url()));
  const Ref<LocalizeMatrix> matrix = app.Find<LocalizeMatrix>("Matrix");
  std::map<std::string, MatrixInfo> travels;
  matrix->Start(matrix->GetMatrixCoroutine({{30, {2.1f, 46.1f}}, {10, {2.2f, 46.2f}}, {20, {2.3f, 46.3f}}},
                                           [&](const auto& result) { travels = result; }, {}));
  ASSERT_TRUE(app.StepUntil([&] { return !travels.empty(); }));
  EXPECT_EQ(travels.size(), 3u);
  EXPECT_EQ(travels.at("10").duration, 120.5f);
  EXPECT_EQ(travels.at("20").distance, 250);
  EXPECT_EQ(travels.at("30").coord, Vec2(2.1f, 46.1f));
  const ReceivedRequest request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  // Unlike the directions request, which has the key in its URL, this one sends it in a header.
  EXPECT_EQ(request.headers.at("authorization"), kKey);
  EXPECT_EQ(request.headers.at("content-type"), "application/json");
  // The project is location 0 and the one source; the places follow as destinations 1 to 3. The
  // answer therefore has a single row with one value for each place. The text is compared whole,
  // so the order of the JSON keys counts too.
  EXPECT_EQ(request.body, R"({"locations":[[20.25,10.5],[2.1,46.1],[2.2,46.2],[2.3,46.3]],"destinations":[1,2,3],)"
                          R"("metrics":["distance","duration"],"sources":[0]})");

  std::string error;
  // With no places the error arrives during Start itself, which is why no step comes before the
  // check. The count of one request shows that nothing was sent for it.
  matrix->Start(matrix->GetMatrixCoroutine({}, {}, [&](const std::string& text) { error = text; }));
  EXPECT_EQ(error, "No Coords");
  EXPECT_EQ(server.Requests().size(), 1u);
}

// The text breaks off inside a number, after values that could already be read. None of them may
// reach the result callback, and the request is not repeated.
TEST(RoutingRequests, AMatrixAnswerCutShortIsAnError) {
  TestApp app;
  TestServer server;
  server.Serve("/matrix", R"({"durations": [[60, 12)");
  app.Load(Site(server.Url()));
  const Ref<LocalizeMatrix> matrix = app.Find<LocalizeMatrix>("Matrix");
  bool gotResult = false;
  std::string error;
  matrix->Start(matrix->GetMatrixCoroutine(
      {{30, {2.1f, 46.1f}}}, [&](const auto&) { gotResult = true; }, [&](const std::string& text) { error = text; }));
  ASSERT_TRUE(app.StepUntil([&] { return !error.empty(); }));
  EXPECT_FALSE(gotResult);
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("The answer is no JSON object"));
  EXPECT_EQ(server.Requests().size(), 1u);
}

/// An isochrone overlay on the map of `Site`, with its rows.
std::string Isochrones(const std::string& url, std::string_view fields) {
  // The extra fields go in right behind the URL, so a non-empty text has to begin with a comma.
  // The formatter does not scan inserted text again, so braces in those fields stay single.
  // "@area" and "@row" name the templates that the fixture writes.
  return fmt::format(R"([{{"name": "Rows"}}, {{"name": "Panel"}},
    {{"name": "Map", "components": {{"Rectangle": {{"sizeDelta": [1000, 1000]}},
       "UiGpsMap": {{"origin1": {{"originRect": "#Map:Rectangle", "originCoord": {{"latitude": 50, "longitude": 0}}}},
                    "origin2": {{"originRect": "#Map:Rectangle", "originCoord": {{"latitude": 49, "longitude": 1}}}},
                    "mapLatitude": 49.5, "mapLongitude": 0.5}}}}}},
    {{"name": "Areas", "components": {{"LocalizeIsochrones": {{"map": "#Map:UiGpsMap", "linePrefab": "@area",
       "lineUiPrefab": "@row", "lineUiParent": "#Rows", "UiParent": "#Panel",
       "urlOpenRouteService": {{"type": "StringVariable", "defaultValue": "{}/isochrones"}} {}}}}}}}])",
                     url, fields);
}

class IsochroneTest : public testing::Test {
 protected:
  // Writes the templates before a test loads its scene, which refers to them. The area has a child
  // for the outline and one for the fill; the row's skin points at its own label by a relative
  // path.
  void SetUp() override {
    app.Write("area.template.json", R"({"name": "Area", "components": {"Rectangle": {}}, "children": [
      {"name": "Line", "components": {"Rectangle": {}, "Polyline": {}}},
      {"name": "Fill", "components": {"Rectangle": {}, "UIIsochroneImage": {}}}]})");
    app.Write("row.template.json", R"({"name": "Row", "components": {"Rectangle": {}, "Toggle": {},
      "ToggleSkinUiGraphics": {"graphicList": [{"graphic": "./Text:Label"}]}},
      "children": [{"name": "Text", "components": {"Rectangle": {}, "Label": {}}}]})");
  }
  TestApp app;
  TestServer server;
};

TEST_F(IsochroneTest, MakesARowAndAHiddenAreaForEachIsochrone) {
  // The first colour is a plain hex text. The second says it is not constant but names no source,
  // and the checks below expect magenta for it.
  app.Load(Isochrones(server.Url(), R"(, "isochrones": [
      {"time": 3, "distance": 180, "color": "#0F766E", "coords": [[49.5, 0.5], [49.6, 0.6], [49.4, 0.7]]},
      {"time": 6, "distance": 360, "color": {"UseConstant": false}, "coords": [[49.5, 0.5], [49.7, 0.6], [49.3, 0.8]]}])"));
  app.Step();
  const Ref<LocalizeIsochrones> areas = app.Find<LocalizeIsochrones>("Areas");
  ASSERT_EQ(app.Find("Rows")->ChildCount(), 2);
  EXPECT_EQ(app.Find("Rows")->Child(1).GetInChildren<Label>()->Text(), "6min - 360m");
  const auto& first = areas->isochrones[0];
  EXPECT_FALSE(first.instanceGo->IsActiveSelf());
  EXPECT_EQ(first.lineRenderer->Owner().name, "LineRenderer_180m_3min");
  // The fill takes the isochrone's colour at a quarter of full opacity.
  EXPECT_EQ(first.image->GetColor(), ParseHtmlColor("#0F766E").value_or(kBlack).WithAlpha(0.25f));
  EXPECT_EQ(areas->isochrones[1].lineRenderer->GetColor(), Color(1, 0, 1, 1));
  // Three coordinates make four outline points, as the ring is closed by going back to its start;
  // the fill needs no such repeat.
  EXPECT_EQ(first.lineRenderer->Points().size(), 4u);
  EXPECT_EQ(first.image->Vertices().size(), 3u);

  // The row's switch shows its own area. Toggle(false) on the overlay then hides the area but
  // leaves the panel standing.
  app.Find("Rows")->Child(0).Get<Toggle>()->SetIsOn(true);
  EXPECT_TRUE(first.instanceGo->IsActiveSelf());
  areas->Toggle(false);
  EXPECT_FALSE(first.instanceGo->IsActiveSelf());
  EXPECT_TRUE(app.Find("Panel")->IsActiveSelf());
  EXPECT_EQ(app.Find("Rows")->Child(0).Get<ToggleSkinUiGraphics>()->graphicList.front().On.Value(),
            ParseHtmlColor("#0F766E").value_or(kBlack));

  // The debug switch shows the areas unless its flag says they are shown, and leaves the flag as it is.
  for (const bool status : {false, true}) {
    // False comes first: the areas are hidden at this point, so that pass has to show them and the
    // next one has to hide them again. In the other order the first pass would change nothing.
    areas->debugStatus = status;
    areas->DebugToggle();
    EXPECT_EQ(first.instanceGo->IsActiveSelf(), !status);
    EXPECT_EQ(areas->isochrones[1].instanceGo->IsActiveSelf(), !status);
    EXPECT_EQ(areas->debugStatus, status);
  }
}

TEST_F(IsochroneTest, WithoutIsochronesThePanelIsHidden) {
  app.Load(Isochrones(server.Url(), ""));
  app.Step();
  EXPECT_FALSE(app.Find("Panel")->IsActiveSelf());
  EXPECT_EQ(app.Find("Rows")->ChildCount(), 0);
  EXPECT_EQ(app.Find("Areas")->ChildCount(), 0);
}

TEST_F(IsochroneTest, TheAuthoredListStaysUntilAnAnswerComesAndThenItsRowsAreReplaced) {
  app.Load(Isochrones(server.Url(), R"(, "isochrones": [
      {"time": 3, "distance": 180, "coords": [[49.5, 0.5], [49.6, 0.6], [49.4, 0.7]]},
      {"time": 6, "distance": 360, "coords": [[49.5, 0.5], [49.7, 0.6], [49.3, 0.8]]}])"));
  app.Step();
  const Ref<LocalizeIsochrones> areas = app.Find<LocalizeIsochrones>("Areas");
  // Waits for the routine to end instead of for a result, since two of the three requests fail.
  // One more step follows so that the rows are up to date when counted. A failed ASSERT in here
  // leaves the lambda, not the test.
  const auto ask = [&] {
    const RoutineHandle request = areas->Start(areas->GetIsochronesCoroutine());
    ASSERT_TRUE(app.StepUntil([&] { return !request.IsRunning(); }));
    app.Step();
  };
  ask();  // Nothing is served there.
  app.log.TakeErrors();
  EXPECT_EQ(areas->isochrones.size(), 2u);
  EXPECT_EQ(app.Find("Rows")->ChildCount(), 2);
  // The scene names no range type, and 600 is taken as metres. At 50 metres a minute that is 12
  // minutes, hence the label "12min - 600m".
  server.Serve("/isochrones", R"({"features": [
      {"properties": {"value": 600}, "geometry": {"coordinates": [[[0.5, 49.5], [0.6, 49.6], [0.7, 49.4]]]}}]})");
  ask();
  ASSERT_EQ(areas->isochrones.size(), 1u);
  ASSERT_EQ(app.Find("Rows")->ChildCount(), 1);
  EXPECT_EQ(app.Find("Rows")->Child(0).GetInChildren<Label>()->Text(), "12min - 600m");
  // An answer cut short is an error, and the areas of the last good one stay.
  server.Serve("/isochrones", R"({"features": [{"properties": {"value": 1)");
  ask();
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("The answer is no JSON"));
  ASSERT_EQ(areas->isochrones.size(), 1u);
  EXPECT_EQ(areas->isochrones[0].time, 12);
  EXPECT_EQ(app.Find("Rows")->ChildCount(), 1);
}

TEST_F(IsochroneTest, AnAnswerReplacesTheListInMinutesAndMetres) {
  server.Serve("/isochrones", R"({"features": [
      {"properties": {"value": 600}, "geometry": {"coordinates": [[[0.5, 49.5], [0.6, 49.6], [0.7, 49.4]]]}},
      {"properties": {"value": 1000}, "geometry": {"coordinates": [[[0.5, 49.5], [0.6, 49.6]]]}}]})");
  // The same answer is read in two ways at 50 metres a minute. As time, 600 seconds are 10 minutes
  // and 500 metres; as distance, 600 metres take 12 minutes.
  for (const auto& [type, expected] :
       {std::pair{"TIME", std::pair{10, 500}}, std::pair{"DISTANCE", std::pair{12, 600}}}) {
    app.Load(Isochrones(server.Url(), fmt::format(R"(, "rangeType": "{}", "timeOrDistanceValues": [180, 360])", type)));
    app.Step();
    const Ref<LocalizeIsochrones> areas = app.Find<LocalizeIsochrones>("Areas");
    areas->Start(areas->GetIsochronesCoroutine());
    ASSERT_TRUE(app.StepUntil([&] { return !areas->isochrones.empty(); }));
    EXPECT_EQ(areas->isochrones[0].time, expected.first) << type;
    EXPECT_EQ(areas->isochrones[0].distance, expected.second) << type;
    EXPECT_THAT(areas->isochrones[0].coords, ElementsAre(Vec2(49.5f, 0.5f), Vec2(49.6f, 0.6f), Vec2(49.4f, 0.7f)));
    // Without unloading, the second pass could find the first pass's Areas, whose list is already
    // filled, and would check old values.
    Scenes().Unload(app.Find("Areas")->GetScene());
    app.Step();
  }
  // Request 0 is from the TIME pass. Its location is the map's own latitude and longitude, written
  // longitude first, and the range has the authored values unchanged.
  EXPECT_THAT(server.Requests().at(0).body,
              HasSubstr(R"("locations":[[0.5,49.5]],"range":[180,360],"range_type":"time")"));
}

// The polygon runs from 10 to 20, but the texture box is stretched to take in (0, 0) and so runs
// from 0 to 20. The corner (10, 10) gets 10 / 20 = 0.5 and (20, 20) gets 1; with the polygon's own
// box the first would be 0.
TEST(IsochroneImage, TexturesAcrossTheBoxThatHoldsTheOrigin) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Area", "components": {"Rectangle": {}, "UIIsochroneImage": {}}}]}])");
  const Ref<UIIsochroneImage> image = app.Find<UIIsochroneImage>("Screen/Area");
  EXPECT_TRUE(image->CurrentMesh(1).vertices.empty());
  image->SetVertices({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  const GraphicMesh& mesh = image->CurrentMesh(1);
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // Four corners are filled by two triangles of three indices each.
  EXPECT_EQ(mesh.indices.size(), 6u);
  EXPECT_EQ(mesh.vertices[0].uv, Vec2(0.5f, 0.5f));
  EXPECT_EQ(mesh.vertices[2].uv, Vec2(1, 1));
}

}  // namespace
}  // namespace veltora
