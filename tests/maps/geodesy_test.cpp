#include <gmock/gmock.h>

#include <sstream>
#include <thread>

#include "engine/scene/scene_object.h"
#include "engine/system/process.h"
#include "maps/geodesy/gps.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using GPS::GpsBox;
using GPS::GpsCoord;

struct Geodesic {
  double bearing = 0;  ///< Degrees at the start.
  double kilometres = 0;
};

/// Asks GeographicLib's solver for the geodesics between pairs of points on a sphere of the map's radius.
std::vector<Geodesic> SolveOnSphere(const std::vector<std::pair<GpsCoord, GpsCoord>>& pairs) {
  Process solver({"GeodSolve", "-i", "-e", std::to_string(GPS::R * 1000), "0", "-p", "6"},
                 {.pipeInput = true, .pipeOutput = true});
  for (const auto& [from, to] : pairs) {
    solver.Write(fmt::format("{} {} {} {}\n", from.latitude, from.longitude, to.latitude, to.longitude));
  }
  solver.CloseInput();
  std::optional<int> exitCode;
  while (!(exitCode = solver.Poll())) std::this_thread::yield();
  EXPECT_EQ(*exitCode, 0);
  std::istringstream lines(solver.Output());
  std::vector<Geodesic> answers;
  Geodesic answer;
  double finalBearing = 0;
  while (lines >> answer.bearing >> finalBearing >> answer.kilometres) {
    answer.kilometres /= 1000;
    answers.push_back(answer);
  }
  EXPECT_EQ(answers.size(), pairs.size());
  return answers;
}

TEST(Geodesy, DistancesAndBearingsAgreeWithAGeodesicSolverOnTheSameSphere) {
  const std::vector<std::pair<GpsCoord, GpsCoord>> pairs{
      {{0, 0}, {0, 1}},
      {{0, 0}, {1, 0}},
      {{0, 0}, {0, -1}},
      {{0, 0}, {-1, 0}},
      {{48.8566f, 2.3522f}, {51.5074f, -0.1278f}},
      {{45.75f, 4.85f}, {45.7512f, 4.8537f}},
      {{-33.86f, 151.21f}, {40.71f, -74.0f}},
      {{60, 10}, {60, 10}},
      {{10, 170}, {-10, -170}},
  };
  const std::vector<Geodesic> expected = SolveOnSphere(pairs);
  ASSERT_EQ(expected.size(), pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto [from, to] = pairs[i];
    SCOPED_TRACE(fmt::format("{},{} to {},{}", from.latitude, from.longitude, to.latitude, to.longitude));
    EXPECT_NEAR(GPS::HaversineDistance(from, to), expected[i].kilometres, 1e-4 * expected[i].kilometres + 2e-4);
    if (expected[i].kilometres > 0) {
      const double bearing = expected[i].bearing;
      EXPECT_NEAR(GPS::bearingTo(from, to), bearing, 0.01);
    }
  }
}

TEST(Geodesy, BearingsRunFromMinus180To180) {
  EXPECT_FLOAT_EQ(GPS::bearingTo({0, 0}, {1, 0}), 0);
  EXPECT_FLOAT_EQ(GPS::bearingTo({0, 0}, {0, 1}), 90);
  EXPECT_FLOAT_EQ(GPS::bearingTo({0, 0}, {0, -1}), -90);
  EXPECT_FLOAT_EQ(GPS::bearingTo({0, 0}, {-1, 0}), 180);
  // From a pole every way leads south, or north.
  EXPECT_NEAR(std::abs(GPS::bearingTo({90, 0}, {10, 0})), 180, 1e-3);
  EXPECT_NEAR(GPS::bearingTo({-90, 0}, {10, 0}), 0, 1e-3);
}

TEST(Geodesy, BoxesKeepTheirWestAndSouthEdgesOnly) {
  const GpsBox box(10, 0, 0, 20);
  EXPECT_TRUE(box.Contains(0, 0));
  EXPECT_TRUE(box.Contains(GpsCoord(5, 0)));
  EXPECT_FALSE(box.Contains(10, 5));
  EXPECT_FALSE(box.Contains(5, 20));
  EXPECT_EQ(box.Center(), GpsCoord(5, 10));

  const GpsBox east(10, 20, 0, 30), inside(5, 5, 1, 25);
  EXPECT_FALSE(box.Overlaps(east));
  EXPECT_FLOAT_EQ(GpsBox::Intersect(box, east).coord.width, 0);
  EXPECT_TRUE(box.Overlaps(inside));
  EXPECT_EQ(GpsBox::Intersect(box, inside).ToRect(), (Rect{5, 1, 15, 4}));
  EXPECT_LT(GpsBox::Intersect(box, GpsBox(10, 40, 0, 50)).coord.width, 0);

  EXPECT_EQ(GpsBox(GpsCoord(10, 20), GpsCoord(0, 0)), GpsBox(GpsCoord(0, 0), GpsCoord(10, 20)));
  EXPECT_EQ(GpsBox(GpsCoord(10, 0), GpsCoord(0, 20)), box);

  GpsBox moved = box;
  moved.SetSouth(4);
  moved.SetWest(-5);
  EXPECT_FLOAT_EQ(moved.North(), 10);
  EXPECT_FLOAT_EQ(moved.East(), 20);
  EXPECT_FLOAT_EQ(moved.South(), 4);
  moved.SetNorth(12);
  moved.SetEast(30);
  EXPECT_FLOAT_EQ(moved.South(), 4);
  EXPECT_FLOAT_EQ(moved.West(), -5);
}

TEST(Geodesy, ABoxAroundTheAntimeridianHoldsBothSidesOfItAndNothingElse) {
  const GpsBox box = GpsBox::Around(GpsCoord(10, 179.9f), GpsCoord(-10, -179.9f));
  EXPECT_NEAR(box.West(), 179.9f, 1e-4);
  EXPECT_NEAR(box.East(), 180.1f, 1e-4);
  EXPECT_TRUE(box.Contains(0, 179.95f));
  EXPECT_TRUE(box.Contains(0, -179.95f));
  EXPECT_FALSE(box.Contains(0, 0));
  EXPECT_FALSE(box.Contains(0, 179.8f));
  EXPECT_FALSE(box.Contains(0, -179.8f));
  EXPECT_TRUE(box.Overlaps(GpsBox(5, -179.99f, -5, -179.95f)));
  EXPECT_TRUE(GpsBox(5, -179.99f, -5, -179.95f).Overlaps(box));
  EXPECT_FALSE(box.Overlaps(GpsBox(5, 0, -5, 10)));
  EXPECT_EQ(GpsBox::Around(GpsCoord(10, 0), GpsCoord(0, 20)), GpsBox(10, 0, 0, 20));
  EXPECT_EQ(GpsBox::Around(GpsCoord(90, -180), GpsCoord(80, 180)), GpsBox(90, -180, 80, 180));
}

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_LT(glm::distance(actual, expected), tolerance) << fmt::format("{} {} {}", actual.x, actual.y, actual.z);
}

TEST(Geodesy, AMappingPlacesCoordinatesOnTheHorizontalPlaneOfItsFirstReference) {
  TestApp app;
  // B stands 1 km east of A on the map, and 100 units along +x in the scene, 30 units higher.
  const GpsCoord a(45, 5), b = GPS::Destination(a, 90, 1);
  const Ref<SceneObject> pointA = SceneObject::Create("A"), pointB = SceneObject::Create("B");
  pointA->SetPosition({10, 2, 10});
  pointB->SetPosition({110, 32, 10});
  const CoordMapping mapping{pointA, a, pointB, b};

  EXPECT_NEAR(mapping.Gps2WorldBearingOffsetAngle(), 0, 0.01);
  ExpectNear(mapping.GpsCoord2WorlPosition(a), {10, 2, 10}, 1e-4f);
  ExpectNear(mapping.GpsCoord2WorlPosition(b), {10 + mapping.WorldDistance(), 2, 10}, 0.01f);
  // 500 m north of A is half the mapping's kilometre, straight ahead.
  ExpectNear(mapping.GpsCoord2WorlPosition(GPS::Destination(a, 0, 0.5f)), {10, 2, 10 + mapping.WorldDistance() / 2},
             0.05f);

  const GpsCoord back = mapping.WorlPosition2GpsCoord({40, 50, -60});
  ExpectNear(mapping.GpsCoord2WorlPosition(back), {40, 2, -60}, 0.05f);
}

TEST(Geodesy, AMappingWhoseReferencesCoincideSaysSoAndGivesItsFirstReference) {
  TestApp app;
  const GpsCoord a(45, 5);
  const Ref<SceneObject> pointA = SceneObject::Create("A"), pointB = SceneObject::Create("B");
  pointA->SetPosition({1, 2, 3});
  pointB->SetPosition({1, 2, 3});
  const CoordMapping mapping{pointA, a, pointB, a};
  ExpectNear(mapping.GpsCoord2WorlPosition(GPS::Destination(a, 0, 1)), {1, 2, 3}, 1e-5f);
  EXPECT_EQ(mapping.WorlPosition2GpsCoord({5, 2, 3}), a);
  EXPECT_EQ(std::ranges::count(app.log.TakeErrors(), '\n'), 2);
}

TEST(Geodesy, TheHeightOfTheSecondReferenceLeavesNorthInPlace) {
  TestApp app;
  const GpsCoord a(45, 5), b = GPS::Destination(a, 0, 1);
  const Ref<SceneObject> pointA = SceneObject::Create("A"), pointB = SceneObject::Create("B");
  pointB->SetPosition({0, 0, 100});
  const CoordMapping mapping{pointA, a, pointB, b};
  const float level = mapping.Gps2WorldBearingOffsetAngle();
  pointB->SetPosition({0, 50, 100});
  EXPECT_NEAR(mapping.Gps2WorldBearingOffsetAngle(), level, 1e-3);
  EXPECT_NEAR(level, 0, 1e-3);
  // Pointing the second reference along +x turns the map a quarter turn.
  pointB->SetPosition({100, 50, 0});
  EXPECT_NEAR(mapping.Gps2WorldBearingOffsetAngle(), -90, 1e-3);
  ExpectNear(mapping.GpsCoord2WorlPosition(GPS::Destination(a, 90, 1)), {0, 0, -mapping.WorldDistance()}, 0.05f);
}

}  // namespace
}  // namespace veltora
