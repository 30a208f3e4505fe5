#pragma once

#include <optional>

#include "engine/core/maths.h"

// An authored choice of axis. Content may write just its name. A value that is no axis reads as x.
namespace veltora {

class SceneObject;
template <class T>
class TypeBuilder;

struct AxisVector3 {
  enum class AxisEnum { AxisX, AxisY, AxisZ, InvertAxisX, InvertAxisY, InvertAxisZ };

  AxisEnum axis = AxisEnum::AxisX;

  Vec3 ToVector3() const;
  /// That axis of the object, in the world.
  Vec3 ToVector3(const SceneObject& object) const;
  operator Vec3() const { return ToVector3(); }

  /// These give nothing for a value that is no axis, which `PositiveAxis` alone leaves as it is.
  std::optional<AxisVector3> Inverted() const;
  AxisVector3 PositiveAxis() const;
  std::optional<AxisVector3> NegativeAxis() const;

  bool operator==(const AxisVector3&) const = default;
  static void Describe(TypeBuilder<AxisVector3>& type);

 private:
  bool IsNegative() const { return axis >= AxisEnum::InvertAxisX && axis <= AxisEnum::InvertAxisZ; }
};

struct AxisVector2 {
  enum class AxisEnum { AxisX, AxisY, InvertAxisX, InvertAxisY };

  AxisEnum axis = AxisEnum::AxisX;

  Vec2 ToVector2() const;
  operator Vec2() const { return ToVector2(); }

  bool operator==(const AxisVector2&) const = default;
  static void Describe(TypeBuilder<AxisVector2>& type);
};

}  // namespace veltora
