/*
 * Builds flat grid meshes. CreatePlaneMesh lays the vertices out row by row, and Triangles
 * computes its indexes from exactly that order, so the two must change together. ConvertAnchor
 * supplies the shift that brings the chosen anchor to the origin.
 */
#include "kit/geometry/mesh_helper.h"

namespace veltora::MeshHelper {
namespace {

// A row of cells lies between two rows of columns + 1 vertices. With 2 columns, row 1 has low 3
// and high 6, and its first cell gives 3, 6, 4 and 6, 7, 4.
std::vector<std::uint32_t> Triangles(std::uint32_t columns, std::uint32_t rows, bool twoSided) {
  std::vector<std::uint32_t> indexes;
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::uint32_t low = row * (columns + 1), high = low + columns + 1;
    for (std::uint32_t x = 0; x < columns; ++x) {
      indexes.insert(indexes.end(), {low + x, high + x, low + x + 1, high + x, high + x + 1, low + x + 1});
    }
    // The same cells with the opposite winding, so that they face the other way.
    for (std::uint32_t x = 0; twoSided && x < columns; ++x) {
      indexes.insert(indexes.end(), {low + x, low + x + 1, high + x, high + x, low + x + 1, high + x + 1});
    }
  }
  return indexes;
}

}  // namespace

Vec2 ConvertAnchor(AnchorPoint anchor, float width, float length) {
  // The entries follow the order of AnchorPoint. TopRight on a 4 by 2 plane gives (2, 1); Center
  // has index 8, past the end, and so gets zero.
  const Vec2 sides[] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
  const auto index = static_cast<std::size_t>(anchor);
  return index < std::size(sides) ? sides[index] * Vec2(width, length) / 2.0f : Vec2();
}

Ref<Mesh> CreatePlaneMesh(float width, float length, int widthSegments, int lengthSegments, AnchorPoint anchor,
                          bool twoSided, Orientation orientation) {
  const Int2 segments = glm::max(Int2(widthSegments, lengthSegments), 1);
  // The product is taken in 64 bits, as two large ints could overflow before the comparison.
  if (std::int64_t{segments.x} * segments.y > 1 << 24) throw Error("A plane cannot have that many segments");
  const Vec2 size(width, length), offset = ConvertAnchor(anchor, width, length);
  MeshData data;
  for (int y = 0; y <= segments.y; ++y) {
    for (int x = 0; x <= segments.x; ++x) {
      // A width of 4 in 2 segments gives x = -2, 0, 2 when centred, and 0, 2, 4 with LeftHalf,
      // whose offset is -2.
      const Vec2 point = Vec2(x, y) * (size / Vec2(segments)) - size / 2.0f - offset;
      data.positions.push_back(orientation == Orientation::Horizontal ? Vec3(point.x, 0, point.y) : Vec3(point, 0));
      data.uv.push_back(Vec2(x, y) / Vec2(segments));
      data.tangents.emplace_back(1, 0, 0, -1);
    }
  }
  // The back faces share the vertices, and would cancel the normals out.
  data.subMeshes = {Triangles(segments.x, segments.y, false)};
  data.RecalculateNormals();
  if (twoSided) data.subMeshes = {Triangles(segments.x, segments.y, true)};
  return MakeAsset<Mesh>(std::move(data));
}

}  // namespace veltora::MeshHelper
