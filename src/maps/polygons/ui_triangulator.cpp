/*
 * Builds the mesh of a filled polygon by adding one vertex for each point and triangulating the
 * outline.
 */
#include "maps/polygons/ui_triangulator.h"

#include "engine/core/type_builder.h"
#include "engine/ui/graphics/triangulation.h"

namespace veltora {

void UiTriangulator::Describe(TypeBuilder<UiTriangulator>& type) {
  type.Base<PointShape>();
  type.Fields(FIELD(relativeSize));
}

void UiTriangulator::BuildMesh(GraphicMesh& mesh) {
  const std::vector<Vec2>& points = Points();
  if (points.size() < 3) return;
  const Vec2 size = GetRectangle().Size(), pivot = GetRectangle().Pivot();
  const Vec2 scale = relativeSize ? size : Vec2(1);
  for (const Vec2& point : points) {
    // With `relativeSize`, a size of 200 by 100 and a pivot of (0.5, 0.5), the point (1, 1) lands
    // at (200, 100) - (100, 50) = (100, 50).
    const Vec2 position = scale * point - pivot * size;
    // An empty rectangle scales every point to nothing; its texture coordinates then stay at zero.
    const Vec2 uv(scale.x != 0 ? position.x / scale.x : 0, scale.y != 0 ? position.y / scale.y : 0);
    mesh.AddVertex({.position = Vec3(position, 0), .color = color_, .uv = uv});
  }
  // The indices count the points, so vertices must be added in point order, without skipping one.
  mesh.indices = Triangulate(points);
}

}  // namespace veltora
