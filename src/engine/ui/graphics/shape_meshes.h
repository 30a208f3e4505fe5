#pragma once

#include "engine/ui/graphics/graphic_mesh.h"

// `pixel` is always the size of a screen pixel in the mesh's units: it sets how finely curves are cut.
namespace veltora {

struct RoundedBox {
  Rect rect;
  Vec4 radii;  ///< Upper left, upper right, lower right, lower left.
  Color color = kWhite;
  float thickness = 0;  ///< Above 0, only a band this wide inside the edge is drawn.
  float softness = 0;   ///< Above 0, the edge fades over this distance on each side.
};

void AddRoundedBox(GraphicMesh& mesh, const RoundedBox& box, float pixel);

/// The inside of an outline of either winding, fading out over the pixel beyond it.
void AddPolygon(GraphicMesh& mesh, std::span<const Vec2> points, Color color, float pixel);

/// A line through the points, with round ends.
void AddStroke(GraphicMesh& mesh, std::span<const Vec2> points, float thickness, Color color, float pixel);

}  // namespace veltora
