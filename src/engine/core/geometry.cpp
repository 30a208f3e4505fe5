/*
 * Arithmetic on rectangles, planes and boxes. Overlaps and unions are worked out axis by axis from
 * the lowest and highest corners.
 */
#include "engine/core/geometry.h"

#include "engine/core/type_builder.h"

namespace veltora {

void Rect::Describe(TypeBuilder<Rect>& type) { type.Fields(FIELD(x), FIELD(y), FIELD(width), FIELD(height)); }

bool Rect::Overlaps(const Rect& other) const {
  // Strict comparisons, so rectangles that only share an edge do not overlap.
  return other.Max().x > x && other.x < Max().x && other.Max().y > y && other.y < Max().y;
}

Rect Rect::Intersection(const Rect& other) const {
  const Vec2 min = glm::max(Min(), other.Min());
  // The outer `max` keeps the size from going negative: for 0..2 and 5..6 the low side is 5, the
  // high side 2 is raised to 5, and the width is 0.
  return FromCorners(min, glm::max(min, glm::min(Max(), other.Max())));
}

Rect Rect::Union(const Rect& other) const {
  if (!other.HasArea()) return *this;
  if (!HasArea()) return other;
  return FromCorners(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

Plane Plane::Through(Vec3 point, Vec3 normal) {
  normal = Normalized(normal);
  // The minus makes `DistanceTo(point)` zero: height 3 with an upward normal gives offset -3.
  return {normal, -glm::dot(normal, point)};
}

std::optional<float> Plane::Intersect(const Ray& ray) const {
  const float approach = glm::dot(normal, ray.direction);
  if (std::abs(approach) < 1e-7f) return {};
  // From 6 above the plane with an approach of -0.5, the ray travels 12. A negative result lies
  // behind the origin.
  const float distance = -DistanceTo(ray.origin) / approach;
  return distance >= 0 ? std::optional(distance) : std::nullopt;
}

void Bounds::Describe(TypeBuilder<Bounds>& type) { type.Fields(FIELD(center), FIELD(size)); }

std::array<Vec3, 8> Bounds::Corners() const {
  std::array<Vec3, 8> corners;
  // Each bit of `i` picks a side: 5 is +x, -y, +z.
  for (int i = 0; i < 8; ++i) corners[i] = center + Extents() * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
  return corners;
}

bool Bounds::Contains(Vec3 point) const { return glm::all(glm::lessThanEqual(glm::abs(point - center), Extents())); }

// The box only grows, so one meant to fit a set of points should start at one of them.
void Bounds::Include(Vec3 point) { *this = FromCorners(glm::min(Min(), point), glm::max(Max(), point)); }

void Bounds::Include(const Bounds& other) {
  *this = FromCorners(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

// Absolute columns add up how far each edge reaches along every axis: 2 x 4 x 6 turned a quarter
// about z becomes 4 x 2 x 6.
Bounds Bounds::Transformed(const Mat4& matrix) const {
  return {TransformPoint(matrix, center),
          glm::abs(Vec3(matrix[0])) * size.x + glm::abs(Vec3(matrix[1])) * size.y + glm::abs(Vec3(matrix[2])) * size.z};
}

}  // namespace veltora
