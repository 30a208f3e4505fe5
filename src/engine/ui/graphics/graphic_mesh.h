#pragma once

#include <span>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace veltora {

struct GraphicVertex {
  static constexpr float kInside = 1;
  /// The second edge of a glyph drawn in its own colours.
  static constexpr float kColouredGlyph = -1;

  Vec3 position;
  Color color = kWhite;
  Vec2 uv;
  /// Distances to up to three edges, positive inside. Pixels fade out where one crosses zero, which keeps a shape
  /// smooth at any scale. In a label the first is extra weight for the glyph, and the second `kColouredGlyph` for a
  /// glyph that the atlas holds in colour.
  Vec3 edges{kInside};
};

/// The triangles of one graphic, in its rectangle's own space. Both windings draw.
struct GraphicMesh {
  std::vector<GraphicVertex> vertices;
  std::vector<int> indices;  ///< Three for each triangle.

  void Clear();
  /// Returns the new vertex's index.
  int AddVertex(const GraphicVertex& vertex);
  void AddTriangle(int a, int b, int c);
  /// The corners go round the quad.
  void AddQuad(int a, int b, int c, int d);
  void AddRect(Rect rect, Color color, Rect uv = {0, 0, 1, 1});
  void Append(const GraphicMesh& other);

  /// The box around the vertices.
  Rect Extent() const;
  /// Cuts away what lies behind the plane (dot(xyz, position) + w < 0).
  void Clip(Vec4 plane);
  /// Cuts away all but a pie slice with smooth edges. Degrees run anticlockwise from the x axis; `sweep` may be
  /// negative.
  void KeepSector(Vec2 center, float start, float sweep, float pixel);
};

}  // namespace veltora
