/*
 * Keeps a graphic's triangles as a vertex list and an index list and edits them in place. The
 * adders append and don't check the indices they are given. Clip and KeepSector may rebuild both
 * lists, after which earlier indices no longer hold. KeepSector trims four copies of the mesh with
 * Clip and joins them with Append.
 */
#include "engine/ui/graphics/graphic_mesh.h"

namespace veltora {
namespace {

GraphicVertex Between(const GraphicVertex& a, const GraphicVertex& b, float t) {
  return {Lerp(a.position, b.position, t), Lerp(a.color, b.color, t), Lerp(a.uv, b.uv, t), Lerp(a.edges, b.edges, t)};
}

/// Faces anticlockwise from the ray that leaves `center` at that angle.
Vec4 PlaneOfRay(Vec2 center, float degrees) {
  // The ray's direction turned 90 degrees anticlockwise, (0, 1) for a ray at 0 degrees. Its unit
  // length makes DistanceTo a true distance, which KeepSector stores in `edges`.
  const Vec2 normal(-std::sin(degrees * kDegreesToRadians), std::cos(degrees * kDegreesToRadians));
  return {normal, 0, -glm::dot(normal, center)};
}

float DistanceTo(Vec4 plane, const GraphicVertex& vertex) { return glm::dot(plane, Vec4(vertex.position, 1)); }

}  // namespace

void GraphicMesh::Clear() {
  vertices.clear();
  indices.clear();
}

int GraphicMesh::AddVertex(const GraphicVertex& vertex) {
  vertices.push_back(vertex);
  return vertices.size() - 1;
}

void GraphicMesh::AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
void GraphicMesh::AddQuad(int a, int b, int c, int d) { indices.insert(indices.end(), {a, b, c, c, d, a}); }

void GraphicMesh::AddRect(Rect rect, Color color, Rect uv) {
  const int first = vertices.size();
  for (const Vec2& corner : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) {
    AddVertex({Vec3(rect.Min() + rect.Size() * corner, 0), color, uv.Min() + uv.Size() * corner});
  }
  AddQuad(first, first + 1, first + 2, first + 3);
}

void GraphicMesh::Append(const GraphicMesh& other) {
  const int first = vertices.size();
  // `other` must be another mesh, as a vector can't insert its own range into itself.
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (const int index : other.indices) indices.push_back(first + index);
}

Rect GraphicMesh::Extent() const {
  if (vertices.empty()) return {};
  Vec2 low(kInfinity), high(-kInfinity);
  for (const GraphicVertex& vertex : vertices) {
    low = glm::min(low, Vec2(vertex.position));
    high = glm::max(high, Vec2(vertex.position));
  }
  return Rect::FromCorners(low, high);
}

void GraphicMesh::Clip(Vec4 plane) {
  if (std::ranges::all_of(vertices, [&](const auto& vertex) { return DistanceTo(plane, vertex) >= 0; })) return;
  const GraphicMesh whole = std::exchange(*this, {});
  std::vector<int> newIndex;
  newIndex.reserve(whole.vertices.size());
  for (const GraphicVertex& vertex : whole.vertices) {
    newIndex.push_back(DistanceTo(plane, vertex) >= 0 ? AddVertex(vertex) : -1);
  }
  // Always measured from the kept end, so that two triangles cut their shared edge at the very same point.
  const auto crossing = [&](int kept, int lost) {
    const GraphicVertex &from = whole.vertices[kept], &to = whole.vertices[lost];
    const float distance = DistanceTo(plane, from);
    // From 3 in front to 1 behind, the cut lies 3 / (3 + 1) = 0.75 of the way. The divisor stays
    // above 0, because the lost end is below 0 and the kept end is not.
    return AddVertex(Between(from, to, distance / (distance - DistanceTo(plane, to))));
  };
  for (std::size_t triangle = 0; triangle + 2 < whole.indices.size(); triangle += 3) {
    // One kept corner leaves a triangle and two leave a quad; going round the sides in order gives
    // AddQuad its corners in sequence.
    std::array<int, 4> corners{};
    int count = 0;
    for (int side = 0; side < 3; ++side) {
      const int a = whole.indices[triangle + side], b = whole.indices[triangle + (side + 1) % 3];
      const bool keepsA = newIndex.at(a) >= 0, keepsB = newIndex.at(b) >= 0;
      if (keepsA) corners[count++] = newIndex[a];
      if (keepsA != keepsB) corners[count++] = keepsA ? crossing(a, b) : crossing(b, a);
    }
    if (count == 3) AddTriangle(corners[0], corners[1], corners[2]);
    if (count == 4) AddQuad(corners[0], corners[1], corners[2], corners[3]);
  }
}

void GraphicMesh::KeepSector(Vec2 center, float start, float sweep, float pixel) {
  if (std::abs(sweep) >= 360) return;
  const GraphicMesh whole = std::exchange(*this, {});
  // Zero or NaN leaves the mesh empty, since its contents have already moved to `whole`.
  if (!(std::abs(sweep) > 0)) return;
  // Makes `start` the lower end: 90 with a sweep of -90 becomes 0.
  start += std::min(sweep, 0.0f);
  // In four parts, each is convex and has at most one edge that shows.
  constexpr int kParts = 4;
  const float step = std::abs(sweep) / kParts;
  for (int part = 0; part < kParts; ++part) {
    GraphicMesh slice = whole;
    const auto cut = [&](Vec4 plane, bool shows) {
      if (shows) {
        // Measured before the plane moves out by a pixel, so that zero stays on the true edge and
        // the fade has room beyond it.
        for (GraphicVertex& vertex : slice.vertices) vertex.edges.z = DistanceTo(plane, vertex);
        plane.w += pixel;
      }
      slice.Clip(plane);
    };
    cut(PlaneOfRay(center, start + step * part), part == 0);
    cut(-PlaneOfRay(center, start + step * (part + 1)), part == kParts - 1);
    // A cut moved out by a pixel puts the slice's tip behind the centre by pixel / sin(step),
    // about 57 pixels at 1 degree. This plane faces along the slice's middle and cuts that tail
    // off.
    slice.Clip(PlaneOfRay(center, start + step * (part + 0.5f) - 90));
    Append(slice);
  }
}

}  // namespace veltora
