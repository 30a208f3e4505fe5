#include "engine/ui/graphics/triangulation.h"

#include <gtest/gtest.h>

#include <random>

namespace veltora {
namespace {

float CoveredArea(const std::vector<Vec2>& outline) {
  const std::vector<int> indices = Triangulate(outline);
  float area = 0;
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    const Vec2 a = outline.at(indices.at(i + 1)) - outline.at(indices.at(i));
    const Vec2 b = outline.at(indices.at(i + 2)) - outline.at(indices.at(i));
    area += std::abs(a.x * b.y - a.y * b.x) / 2;
  }
  return area;
}

TEST(TriangulationTest, CoversExactlyTheInsideInEitherWinding) {
  const std::vector<std::pair<std::vector<Vec2>, float>> cases{
      {{{0, 0}, {1, 1}}, 0},
      {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0},
      {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
      {{{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {NAN, 1}, {0, 2}, {0, 0}}, 4},
      {{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 11},
  };
  for (auto [outline, area] : cases) {
    for (std::size_t start = 0; start < 2 * outline.size(); ++start) {
      if (start == outline.size()) std::ranges::reverse(outline);
      std::ranges::rotate(outline, outline.begin() + 1);
      EXPECT_FLOAT_EQ(CoveredArea(outline), area) << outline.size() << " points, from " << start;
    }
  }
}

TEST(TriangulationTest, EndsOnScribbles) {
  std::mt19937 random(1);
  for (int round = 0; round < 200; ++round) {
    std::vector<Vec2> outline(60);
    for (Vec2& point : outline) point = Vec2(random() % 6, random() % 6);
    EXPECT_LE(Triangulate(outline).size(), 58u * 3);
  }
}

}  // namespace
}  // namespace veltora
