#include "kit/values/ranges.h"

#include "engine/core/type_builder.h"

namespace veltora {
namespace {

float Wrap180(float degrees) {
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  return degrees;
}

}  // namespace

void RangeFloat::Describe(TypeBuilder<RangeFloat>& type) { type.Fields(FIELD(min), FIELD(max)); }

bool RangeFloat::InRange180(float degrees) const { return InRange(Wrap180(degrees)); }

float RangeFloat::Clamp180(float degrees) const { return Clamp(Wrap180(degrees)); }

float RangeFloat::Repeat(float value) const { return min + veltora::Repeat(value - min, Range()); }

float RangeFloat::Lerp(float t) const { return veltora::Lerp(min, max, t); }

float RangeFloat::InverseLerp(float value) const { return veltora::InverseLerp(min, max, value); }

float RangeFloat::Slerp(float t) const { return SmoothStep(min, max, t); }

float RangeFloat::ClampAngle360(float degrees) {
  return degrees >= 0 ? veltora::Repeat(degrees, 360) : -veltora::Repeat(-degrees, 360);
}

float RangeFloat::ClampAnglePositive360(float degrees) {
  const float angle = ClampAngle360(degrees);
  return angle < 0 ? angle + 360 : angle;
}

float RangeFloat::ClampAngle180(float degrees) { return Wrap180(ClampAngle360(degrees)); }

void RangeInt::Describe(TypeBuilder<RangeInt>& type) { type.Fields(FIELD(min), FIELD(max)); }

int RangeInt::Repeat(int value) const {
  const float offset = veltora::Repeat(static_cast<float>(WrappingSubtract(value, min)), static_cast<float>(Range()));
  return WrappingAdd(min, ToInt(offset));
}

}  // namespace veltora
