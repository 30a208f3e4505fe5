#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/geometry.h"

namespace veltora {

/// The triangles of one part of a mesh, sorted into nested boxes, so that a ray finds what it meets without trying
/// them all. It keeps its own copy of the corners; the mesh may change or go afterwards.
class TriangleTree {
 public:
  TriangleTree() = default;
  /// Three indexes a triangle; a spare one or two at the end, and a triangle with an index beyond `positions`, are
  /// left out.
  TriangleTree(std::span<const Vec3> positions, std::span<const std::uint32_t> indexes);

  /// Whether the ray from `origin` along `direction` meets a triangle, from either side, within `maxDistance`. The
  /// distance is counted in lengths of `direction`, which need not be of unit length, so that a ray carried into the
  /// mesh's own space by a scaling matrix keeps the distances of the world.
  bool Meets(Vec3 origin, Vec3 direction, float maxDistance) const;
  std::size_t TriangleCount() const { return triangles_.size(); }

 private:
  struct Node {
    Vec3 min{0}, max{0};
    /// A leaf's first triangle, or an inner node's second child; its first child follows it.
    std::uint32_t first = 0;
    std::uint32_t count = 0;  ///< Of a leaf's triangles; 0 for an inner node.
  };

  std::uint32_t Build(std::uint32_t begin, std::uint32_t end, std::vector<Vec3>& centres);

  std::vector<std::array<Vec3, 3>> triangles_;
  std::vector<Node> nodes_;
};

}  // namespace veltora
