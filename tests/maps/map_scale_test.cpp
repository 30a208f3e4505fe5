#include "maps/scale/map_scale.h"

#include <gmock/gmock.h>

#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/text/label.h"
#include "maps/geodesy/gps.h"
#include "support/test_app.h"
#include "widgets/zoom/ui_zoom_rect.h"

namespace veltora {
namespace {

using testing::HasSubstr;

std::optional<MapScaleChoice> Choose(float metresPerUnit, const Culture& culture = Culture::Invariant()) {
  return ChooseMapScale(metresPerUnit, 200, DefaultScaleMultipliers(), DefaultMapUnits(), culture);
}

TEST(MapScale, PicksTheTidyDistanceClosestToTheBarItWants) {
  const struct {
    std::string label;
    float metresPerUnit;
    float barLength;
  } cases[] = {
      {"1 Km", 5, 200},          // Exactly.
      {"1 Km", 6, 1000.0f / 6},  // 1200 m: 1 km is 200 away, 1.5 km and 900 m 300.
      {"1 Km", 6.25f, 160},      // 1 km and 1.5 km tie at 250: the first wins.
      {"15 m", 0.075f, 200},     // 1.5 x 10 m.
      {"500 m", 2.5f, 200},      // 5 x 100 m.
      {"250 m", 1.25f, 200},     // Zoomed in: half the target, and a smaller distance.
      {"500 Km", 3000, 500000.0f / 3000},
  };
  for (const auto& c : cases) {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const MapScaleChoice choice = Choose(c.metresPerUnit).value();
    EXPECT_EQ(choice.label, c.label) << c.metresPerUnit;
    EXPECT_FLOAT_EQ(choice.barLength, c.barLength) << c.metresPerUnit;
  }
}

TEST(MapScale, WritesHalvesInTheLanguagesOwnForm) {
  for (const auto& [name, label] : {std::pair{"en-GB", "2.5 Km"}, {"fr-FR", "2,5 Km"}}) {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    EXPECT_THAT(Choose(12.5f, Culture::Named(name).value()),
                testing::Optional(testing::Field(&MapScaleChoice::label, label)))
        << name;
  }
}

TEST(MapScale, ChoosesNothingWithoutDistancesOrAScale) {
  EXPECT_FALSE(ChooseMapScale(5, 200, {}, DefaultMapUnits()));
  EXPECT_FALSE(ChooseMapScale(5, 200, DefaultScaleMultipliers(), {}));
  EXPECT_FALSE(Choose(0));
  EXPECT_FALSE(Choose(NAN));
}

}  // namespace
}  // namespace veltora

namespace veltora {
namespace {

using testing::HasSubstr;

/// A map of 1000 units whose corners are 7071 m apart: 5 m a unit at zoom 1.
std::string ScaledMap(std::string_view scaleFields, GPS::GpsCoord centre = {46.5f, 2.5f}) {
  const GPS::GpsCoord northWest = GPS::Destination(centre, -45, 3.5355339f);
  const GPS::GpsCoord southEast = GPS::Destination(centre, 135, 3.5355339f);
  return fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Zoom", "components": {{"Rectangle": {{"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [1000, 1000]}},
       "UiZoomRect": {{"startSize": 1, "minSize": 0.25, "maxSize": 1}}}}, "children": [
      {{"name": "Map", "components": {{"Rectangle": {{"anchorMin": [0, 0], "anchorMax": [1, 1]}},
         "UiGpsMap": {{"origin1": {{"originRect": "#NW:Rectangle", "originCoord": {{"latitude": {}, "longitude": {}}}}},
                      "origin2": {{"originRect": "#SE:Rectangle", "originCoord": {{"latitude": {}, "longitude": {}}}}}}}}},
       "children": [
         {{"name": "NW", "components": {{"Rectangle": {{"anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [0, 0]}}}}}},
         {{"name": "SE", "components": {{"Rectangle": {{"anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [0, 0]}}}}}}]}}]}},
    {{"name": "Scale", "components": {{"Rectangle": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [10, 8]}},
       "MapScaleDisplay": {{"zoomBehaviour": "#Zoom:UiZoomRect", "map": "#Map:UiGpsMap", "mText": "#Label:Label" {}}}}}}},
    {{"name": "Label", "components": {{"Rectangle": {{}}, "Label": {{}}}}}}]}}])",
                     northWest.latitude, northWest.longitude, southEast.latitude, southEast.longitude, scaleFields);
}

TEST(MapScaleBar, FollowsTheZoomOfTheMap) {
  TestApp app;
  app.Load(ScaledMap(""));
  app.Step();
  const Ref<Rectangle> bar = app.Find<Rectangle>("Screen/Scale");
  EXPECT_EQ(app.Find<Label>("Screen/Label")->Text(), "1 Km");
  EXPECT_NEAR(bar->Size().x, 200, 0.1);
  EXPECT_EQ(bar->Size().y, 8);
  // A quarter of the size: 20 m a unit, 4 km wanted, and 3 km comes first of the two closest.
  app.Find<UiZoomRect>("Screen/Zoom")->SetZoomClamped(0.25f);
  app.Step();
  EXPECT_EQ(app.Find<Label>("Screen/Label")->Text(), "3 Km");
  EXPECT_NEAR(bar->Size().x, 150, 0.1);
}

TEST(MapScaleBar, StandsStillWhileDisabledAndCatchesUpWhenEnabled) {
  TestApp app;
  app.Load(ScaledMap(""));
  app.Step();
  const Ref<Rectangle> bar = app.Find<Rectangle>("Screen/Scale");
  const Ref<Label> label = app.Find<Label>("Screen/Label");
  app.Find("Screen/Scale")->SetActive(false);
  app.Find<UiZoomRect>("Screen/Zoom")->SetZoomClamped(0.25f);
  app.Step();
  EXPECT_EQ(label->Text(), "1 Km");
  EXPECT_NEAR(bar->Size().x, 200, 0.1);
  app.Find("Screen/Scale")->SetActive(true);
  app.Step();
  EXPECT_EQ(label->Text(), "3 Km");
  EXPECT_NEAR(bar->Size().x, 150, 0.1);
}

TEST(MapScaleBar, TurnsItselfOffWithoutAMap) {
  TestApp app;
  app.Load(ScaledMap(R"(, "map": null)"));
  app.Step();
  EXPECT_FALSE(app.Find("Screen/Scale")->IsActiveSelf());
  EXPECT_TRUE(app.log.Contains("UiGpsMap and/or UiZoomRect are not set"));
}

TEST(MapScaleBar, ReportsAMisplacedCentreAndStillWorks) {
  TestApp other;
  std::string scene = ScaledMap(R"(, "scaleAxis": "Vertical")");
  scene.replace(scene.find(R"("origin2")"), 0, R"("mapLatitude": 40, )");
  other.Load(scene);
  other.Step();
  EXPECT_THAT(other.log.TakeErrors(), HasSubstr("Map Coordinate Settings and corners not set correctly"));
  EXPECT_NEAR(other.Find<Rectangle>("Screen/Scale")->Size().y, 200, 0.1);
}

TEST(MapScaleBar, FindsTheCentreOfAMapAcrossTheAntimeridianOnIt) {
  for (const float longitude : {180.0f, -180.0f}) {
    TestApp app;
    std::string scene = ScaledMap("", {46.5f, 180});
    scene.replace(scene.find(R"("origin2")"), 0,
                  fmt::format(R"("mapLatitude": 46.5, "mapLongitude": {}, )", longitude));
    app.Load(scene);
    app.Step();
    EXPECT_EQ(app.log.TakeErrors(), "") << longitude;
    EXPECT_EQ(app.Find<Label>("Screen/Label")->Text(), "1 Km");
  }
}

}  // namespace
}  // namespace veltora
