#include "engine/render/components/drawn_surfaces.h"

#include <gmock/gmock.h>

#include <random>

#include "engine/render/assets/triangle_tree.h"
#include "support/test_app.h"

namespace veltora {
namespace {

/// Where the ray meets the triangle's plane, and whether that point lies inside all three edges.
bool CrossesTriangle(Vec3 origin, Vec3 direction, const std::array<Vec3, 3>& corners, float maxDistance) {
  const Vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
  const float approach = glm::dot(normal, direction);
  if (std::abs(approach) < 1e-9f) return false;
  const float distance = glm::dot(normal, corners[0] - origin) / approach;
  if (distance <= 0 || distance > maxDistance) return false;
  const Vec3 point = origin + direction * distance;
  for (int i = 0; i < 3; ++i) {
    const Vec3 edge = corners[(i + 1) % 3] - corners[i];
    if (glm::dot(glm::cross(edge, point - corners[i]), normal) < 0) return false;
  }
  return true;
}

TEST(TriangleTrees, FindWhatEveryTriangleTriedInTurnFinds) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> across(-5, 5), reaches(0.5f, 3);
  const auto anywhere = [&] { return Vec3(across(random), across(random), across(random)); };
  std::vector<Vec3> positions;
  std::vector<std::uint32_t> indexes;
  std::vector<std::array<Vec3, 3>> triangles;
  for (std::uint32_t i = 0; i < 600; ++i) {
    const Vec3 centre = anywhere();
    const std::array<Vec3, 3> corners{centre, centre + anywhere() * 0.2f, centre + anywhere() * 0.2f};
    triangles.push_back(corners);
    for (const Vec3& corner : corners) {
      indexes.push_back(static_cast<std::uint32_t>(positions.size()));
      positions.push_back(corner);
    }
  }
  // One that names a corner beyond the list, and a spare index: neither makes a triangle.
  indexes.insert(indexes.end(), {0, 1, 5000, 0});
  const TriangleTree tree(positions, indexes);
  EXPECT_EQ(tree.TriangleCount(), 600u);
  int met = 0;
  for (int i = 0; i < 2000; ++i) {
    const Vec3 origin = anywhere() * 1.5f;
    // Of any length, some along an axis.
    Vec3 direction = anywhere();
    if (i % 5 == 0) direction = Vec3(0, direction.y, 0);
    const float reach = reaches(random);
    const bool expected = std::ranges::any_of(
        triangles, [&](const auto& corners) { return CrossesTriangle(origin, direction, corners, reach); });
    EXPECT_EQ(tree.Meets(origin, direction, reach), expected) << i;
    met += expected;
  }
  EXPECT_GT(met, 100);  // The rays meet enough triangles for the comparison to mean something.
  EXPECT_FALSE(TriangleTree().Meets({}, kForward, 10));
  EXPECT_FALSE(tree.Meets({}, Vec3(0), 10));
}

/// The eye at the origin; a unit cube stands 5 along z, and the ray to a point 10 along z passes through it.
class DrawnSurfaces : public testing::Test {
 protected:
  DrawnSurfaces() {
    app.Load(R"([{"name": "Cube", "position": [0, 0, 5], "components": {"MeshFilter": "@builtin/Cube",
      "MeshRenderer": {"material": {"shader": "Standard"}}}}])");
    app.Step();
  }
  static bool Hidden(Vec3 point, int cullingMask = -1) {
    return RayMeetsDrawnSurface({{}, glm::normalize(point)}, glm::length(point), cullingMask);
  }

  TestApp app;
};

TEST_F(DrawnSurfaces, AnOpaqueSurfaceStandsInTheWayOfWhatIsBehindIt) {
  EXPECT_TRUE(Hidden({0, 0, 10}));
  EXPECT_FALSE(Hidden({0, 0, 4.4f}));  // In front of it.
  EXPECT_FALSE(Hidden({2, 0, 10}));    // Beside it.
  EXPECT_FALSE(Hidden({0, 0, 10}, ~1));
  // Stretched and turned, the cube's near face comes to 4 along z, as far in the world as the ray counts.
  app.Find("Cube")->SetLocalScale({1, 1, 2});
  app.Find("Cube")->SetLocalEuler({0, 0, 30});
  app.Step();
  EXPECT_FALSE(Hidden({0, 0, 3.99f}));
  EXPECT_TRUE(Hidden({0, 0, 4.01f}));
  // Switched off, it hides nothing from the next frame on.
  app.Find("Cube")->SetActive(false);
  app.Step();
  EXPECT_FALSE(Hidden({0, 0, 10}));
}

TEST_F(DrawnSurfaces, WhatLetsTheEyeThroughOrHoldsItIsNoObstacle) {
  // Each on a layer of its own, in the cube's place.
  const char* const kSeenThrough[] = {
      R"("material": {"shader": "Standard", "mode": "Fade"})",
      R"("material": {"shader": "Standard", "mode": "Cutout"})",
      // Drawn among the opaque ones, as a shadow on the floor may be, but blended.
      R"("material": {"shader": "Unlit/Transparent", "renderQueue": 1000})",
      R"("material": {"shader": "Standard"}, "castShadows": "ShadowsOnly")",
  };
  std::string cubes;
  for (int layer = 1; layer <= std::ssize(kSeenThrough); ++layer) {
    cubes += fmt::format(R"({}{{"name": "Cube{}", "layer": {}, "position": [0, 0, 5], "components": {{
      "MeshFilter": "@builtin/Cube", "MeshRenderer": {{{}}}}}}})",
                         cubes.empty() ? "" : ",", layer, layer, kSeenThrough[layer - 1]);
  }
  app.Load("[" + cubes + "]");
  app.Step();
  for (int layer = 1; layer <= std::ssize(kSeenThrough); ++layer) {
    EXPECT_FALSE(Hidden({0, 0, 10}, 1 << layer)) << kSeenThrough[layer - 1];
  }
  // A panorama or a room round the eye.
  app.Find("Cube")->SetPosition({});
  app.Find("Cube")->SetLocalScale(Vec3(40));
  app.Step();
  EXPECT_FALSE(Hidden({0, 0, 30}, 1));
}

}  // namespace
}  // namespace veltora
