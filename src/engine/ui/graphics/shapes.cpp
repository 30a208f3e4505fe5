/*
 * Circles, lines and polygons pass their fields to the builders in shape_meshes, with Pixel()
 * setting how finely curves are cut and how wide edges fade.
 */
#include "engine/ui/graphics/shapes.h"

#include "engine/core/type_builder.h"
#include "engine/ui/graphics/shape_meshes.h"

namespace veltora {

void Circle::Describe(TypeBuilder<Circle>& type) {
  type.Base<Graphic>();
  type.Fields(FIELD(fillPercent_), FIELD(thickness_));
  type.Properties(PROPERTY(FillPercent));
}

float Circle::Radius() const { return std::min(GetRectangle().Size().x, GetRectangle().Size().y) / 2; }

void Circle::BuildMesh(GraphicMesh& mesh) {
  const Vec2 center = GetRectangle().LocalRect().Center();
  const float radius = Radius();
  if (radius <= 0 || fillPercent_ <= 0) return;
  // A square whose corner radii are half its side is a disc, or a ring when a thickness is set.
  AddRoundedBox(mesh, {Rect::FromCorners(center - radius, center + radius), Vec4(radius), color_, thickness_}, Pixel());
  // One percent is 3.6 degrees: 25 sweeps -90, from the top at 90 to the right at 0.
  if (fillPercent_ < 100) mesh.KeepSector(center, 90, -3.6f * fillPercent_, Pixel());
}

bool Circle::Covers(Vec2 localPoint) const {
  // Tests the full disc, whatever the thickness and fill.
  return glm::distance(localPoint, GetRectangle().LocalRect().Center()) <= Radius();
}

void PointShape::Describe(TypeBuilder<PointShape>& type) {
  type.Base<Graphic>();
  type.Fields(FIELD(points_));
}

void Polyline::Describe(TypeBuilder<Polyline>& type) {
  type.Base<PointShape>();
  type.Fields(FIELD(thickness_));
}

void Polyline::BuildMesh(GraphicMesh& mesh) { AddStroke(mesh, Points(), thickness_, color_, Pixel()); }

void Polygon::BuildMesh(GraphicMesh& mesh) { AddPolygon(mesh, Points(), color_, Pixel()); }

}  // namespace veltora
