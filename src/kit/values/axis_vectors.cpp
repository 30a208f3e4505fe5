#include "kit/values/axis_vectors.h"

#include "engine/core/type_builder.h"
#include "engine/scene/scene_object.h"

namespace veltora {

void AxisVector3::Describe(TypeBuilder<AxisVector3>& type) {
  type.Fields(FIELD(axis));
  type.Shorthand("axis");
}

Vec3 AxisVector3::ToVector3(const SceneObject& object) const { return object.DirectionToWorld(ToVector3()); }

Vec3 AxisVector3::ToVector3() const {
  static const std::array<Vec3, 6> kAxes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  const auto index = static_cast<std::size_t>(axis);
  return kAxes[index < kAxes.size() ? index : 0];
}

std::optional<AxisVector3> AxisVector3::Inverted() const {
  if (axis < AxisEnum::AxisX || axis > AxisEnum::InvertAxisZ) return std::nullopt;
  return AxisVector3{static_cast<AxisEnum>((static_cast<int>(axis) + 3) % 6)};
}

AxisVector3 AxisVector3::PositiveAxis() const { return IsNegative() ? Inverted().value_or(*this) : *this; }

std::optional<AxisVector3> AxisVector3::NegativeAxis() const { return IsNegative() ? *this : Inverted(); }

void AxisVector2::Describe(TypeBuilder<AxisVector2>& type) {
  type.Fields(FIELD(axis));
  type.Shorthand("axis");
}

Vec2 AxisVector2::ToVector2() const {
  static const std::array<Vec2, 4> kAxes{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
  const auto index = static_cast<std::size_t>(axis);
  return kAxes[index < kAxes.size() ? index : 0];
}

}  // namespace veltora
