#pragma once

#include <array>
#include <optional>

#include "engine/core/maths.h"

namespace veltora {

template <class T>
class TypeBuilder;

/// An upright rectangle from its lower left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect FromCorners(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return Min() + Size() * 0.5f; }
  bool Contains(Vec2 point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }
  bool Overlaps(const Rect& other) const;
  /// Has no area when the two do not overlap.
  Rect Intersection(const Rect& other) const;
  /// The smallest rectangle that holds both; one without area adds nothing.
  Rect Union(const Rect& other) const;
  bool HasArea() const { return width > 0 && height > 0; }

  bool operator==(const Rect&) const = default;
  static void Describe(TypeBuilder<Rect>& type);
};

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};  ///< Of unit length.

  Vec3 PointAt(float distance) const { return origin + direction * distance; }
};

struct Plane {
  Vec3 normal{0, 1, 0};
  float offset = 0;  ///< dot(normal, point) + offset is 0 on the plane.

  static Plane Through(Vec3 point, Vec3 normal);
  float DistanceTo(Vec3 point) const { return glm::dot(normal, point) + offset; }
  /// How far along the ray the plane lies; nothing when it is parallel or behind.
  std::optional<float> Intersect(const Ray& ray) const;
};

/// A box along the axes.
struct Bounds {
  Vec3 center;
  Vec3 size;

  static Bounds FromCorners(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, max - min}; }
  Vec3 Extents() const { return size * 0.5f; }
  Vec3 Min() const { return center - Extents(); }
  Vec3 Max() const { return center + Extents(); }
  std::array<Vec3, 8> Corners() const;
  bool Contains(Vec3 point) const;
  void Include(Vec3 point);
  void Include(const Bounds& other);
  /// The smallest box that holds this one after `matrix`.
  Bounds Transformed(const Mat4& matrix) const;

  bool operator==(const Bounds&) const = default;
  static void Describe(TypeBuilder<Bounds>& type);
};

}  // namespace veltora
