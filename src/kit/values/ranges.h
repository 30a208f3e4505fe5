#pragma once

#include "engine/core/maths.h"
#include "engine/core/wrapping.h"

namespace veltora {

template <class T>
class TypeBuilder;

/// Both ends are included. Nothing checks that `min` is the smaller.
template <class T>
struct RangeTemplate {
  T min = 0;
  T max = 0;

  constexpr RangeTemplate() = default;
  constexpr RangeTemplate(T lowest, T highest) : min(lowest), max(highest) {}

  T Min() const { return min; }
  T Max() const { return max; }
  void SetMin(T value) { min = value; }
  void SetMax(T value) { max = value; }

  bool InRange(T value) const { return min <= value && value <= max; }
  T Clamp(T value) const { return veltora::Clamp(value, min, max); }

  bool operator==(const RangeTemplate&) const = default;
};

struct RangeFloat : RangeTemplate<float> {
  using RangeTemplate::RangeTemplate;

  float Range() const { return max - min; }
  /// Both first bring an angle towards -180..180, by one turn at most.
  bool InRange180(float degrees) const;
  float Clamp180(float degrees) const;
  /// Wraps into the range, `max` becoming `min`. An empty range gives `min`.
  float Repeat(float value) const;

  /// Fractions are clamped to 0..1.
  float Lerp(float t) const;
  /// 0 for an empty range.
  float InverseLerp(float value) const;
  /// As `Lerp`, easing in and out.
  float Slerp(float t) const;
  float Map(float value, const RangeFloat& newRange) const { return newRange.Lerp(InverseLerp(value)); }

  /// Drops whole turns and keeps the sign.
  static float ClampAngle360(float degrees);
  static float ClampAnglePositive360(float degrees);
  static float ClampAngle180(float degrees);

  static void Describe(TypeBuilder<RangeFloat>& type);
};

struct RangeInt : RangeTemplate<int> {
  using RangeTemplate::RangeTemplate;

  int Range() const { return WrappingSubtract(max, min); }
  /// Wraps into the range, `max` becoming `min`. An empty range gives `min`.
  int Repeat(int value) const;

  static void Describe(TypeBuilder<RangeInt>& type);
};

}  // namespace veltora
