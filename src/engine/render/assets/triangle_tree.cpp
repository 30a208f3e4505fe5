/*
 * Answers whether a ray hits a set of triangles by walking a tree of nested boxes. The constructor
 * copies the usable triangles, and Build then splits them recursively, reordering them so that a
 * leaf is a run in triangles_. Nodes are stored parent first, with the first child right behind
 * its parent, and Meets relies on that layout. It stops at the first hit found, which need not be
 * the nearest.
 */
#include "engine/render/assets/triangle_tree.h"

#include <algorithm>
#include <numeric>

namespace veltora {
namespace {

constexpr std::uint32_t kLeafSize = 4;

/// Möller and Trumbore's test, from either side; a ray in the triangle's plane meets nothing.
bool MeetsTriangle(Vec3 origin, Vec3 direction, const std::array<Vec3, 3>& corners, float maxDistance) {
  const Vec3 edge1 = corners[1] - corners[0], edge2 = corners[2] - corners[0];
  const Vec3 across = glm::cross(direction, edge2);
  const float determinant = glm::dot(edge1, across);
  // The negated comparison also turns away a NaN determinant, which a plain "less than" would let
  // through.
  if (!(std::abs(determinant) > 1e-12f)) return false;
  const float inverse = 1 / determinant;
  const Vec3 toOrigin = origin - corners[0];
  const float u = glm::dot(toOrigin, across) * inverse;
  if (u < 0 || u > 1) return false;
  const Vec3 up = glm::cross(toOrigin, edge1);
  const float v = glm::dot(direction, up) * inverse;
  if (v < 0 || u + v > 1) return false;
  // Counted in lengths of direction, which is not normalized: with direction (0, 0, 2), a triangle
  // 6 units ahead gives 3.
  const float distance = glm::dot(edge2, up) * inverse;
  return distance > 0 && distance <= maxDistance;
}

}  // namespace

TriangleTree::TriangleTree(std::span<const Vec3> positions, std::span<const std::uint32_t> indexes) {
  triangles_.reserve(indexes.size() / 3);
  // Seven indexes give triangles at 0 and 3; at 6 the test 8 < 7 fails, and the spare one is
  // dropped.
  for (std::size_t i = 0; i + 2 < indexes.size(); i += 3) {
    if (std::max({indexes[i], indexes[i + 1], indexes[i + 2]}) >= positions.size()) continue;
    triangles_.push_back({positions[indexes[i]], positions[indexes[i + 1]], positions[indexes[i + 2]]});
  }
  if (triangles_.empty()) return;
  std::vector<Vec3> centres;
  centres.reserve(triangles_.size());
  for (const auto& corners : triangles_) centres.push_back((corners[0] + corners[1] + corners[2]) / 3.0f);
  // Only an estimate: ten triangles reserve 5 nodes but split into four leaves and need 7.
  nodes_.reserve(triangles_.size() / kLeafSize * 2 + 1);
  Build(0, static_cast<std::uint32_t>(triangles_.size()), centres);
}

// Needs begin < end, and centres in step with triangles_, since both are reordered together.
std::uint32_t TriangleTree::Build(std::uint32_t begin, std::uint32_t end, std::vector<Vec3>& centres) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  Node node{.min = triangles_[begin][0], .max = triangles_[begin][0]};
  Vec3 centreMin = centres[begin], centreMax = centres[begin];
  for (std::uint32_t i = begin; i < end; ++i) {
    for (const Vec3& corner : triangles_[i]) {
      node.min = glm::min(node.min, corner);
      node.max = glm::max(node.max, corner);
    }
    centreMin = glm::min(centreMin, centres[i]);
    centreMax = glm::max(centreMax, centres[i]);
  }
  // Pushed before the children, to take the place ahead of them. From here the node is reached by
  // index, because a push in the recursion may move the vector.
  nodes_.push_back(node);
  if (end - begin <= kLeafSize) {
    nodes_[index].first = begin;
    nodes_[index].count = end - begin;
    return index;
  }
  // Halves by count along the longest spread of the centres, so that every split takes some from each side.
  const Vec3 spread = centreMax - centreMin;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  std::vector<std::uint32_t> order(end - begin);
  std::iota(order.begin(), order.end(), begin);
  const std::uint32_t middle = (end - begin) / 2;
  // Only partitions around the middle. Five triangles give middle 2, so leaves of 2 and 3.
  std::ranges::nth_element(order, order.begin() + middle,
                           [&](std::uint32_t a, std::uint32_t b) { return centres[a][axis] < centres[b][axis]; });
  std::vector<std::array<Vec3, 3>> triangles(order.size());
  std::vector<Vec3> sortedCentres(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    triangles[i] = triangles_[order[i]];
    sortedCentres[i] = centres[order[i]];
  }
  // Written back from temporaries, as order still refers to the old places in this range.
  std::ranges::copy(triangles, triangles_.begin() + begin);
  std::ranges::copy(sortedCentres, centres.begin() + begin);
  Build(begin, begin + middle, centres);
  const std::uint32_t second = Build(begin + middle, end, centres);
  nodes_[index].first = second;
  return index;
}

bool TriangleTree::Meets(Vec3 origin, Vec3 direction, float maxDistance) const {
  if (nodes_.empty() || !(maxDistance > 0) || direction == Vec3(0)) return false;
  std::array<std::uint32_t, 64> pending{};
  std::size_t count = 0;
  pending[count++] = 0;
  while (count > 0) {
    const Node& node = nodes_[pending[--count]];
    if (!RayCrossesBox(origin, direction, node.min, node.max, maxDistance)) continue;
    if (node.count > 0) {
      for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
        if (MeetsTriangle(origin, direction, triangles_[i], maxDistance)) return true;
      }
      continue;
    }
    // Halving by count keeps the depth below the bits of a triangle count, well within the list.
    const auto self = static_cast<std::uint32_t>(&node - nodes_.data());
    pending[count++] = node.first;
    // Pushed last, so the first child is visited next and at most one sibling a level stays
    // waiting.
    pending[count++] = self + 1;
  }
  return false;
}

}  // namespace veltora
