#include "kit/values/int_vectors.h"

#include "engine/core/type_builder.h"
#include "engine/core/wrapping.h"

namespace veltora {
namespace {

constexpr std::array kAxes3{&IntVector3::x, &IntVector3::y, &IntVector3::z};
constexpr std::array kAxes2{&IntVector2::x, &IntVector2::y};

bool IsAxis(int index, int axisCount) {
  if (index >= 0 && index < axisCount) return true;
  LogError("Invalid IntVector{} index value of: {}", axisCount, index);
  return false;
}

IntVector3 Combine(IntVector3 a, IntVector3 b, int (*operation)(int, int)) {
  return {operation(a.x, b.x), operation(a.y, b.y), operation(a.z, b.z)};
}

}  // namespace

void IntVector3::Describe(TypeBuilder<IntVector3>& type) { type.Fields(FIELD(x), FIELD(y), FIELD(z)); }

int IntVector3::operator[](int index) const { return IsAxis(index, 3) ? this->*kAxes3[index] : 0; }

void IntVector3::Set(int index, int value) {
  if (IsAxis(index, 3)) this->*kAxes3[index] = value;
}

IntVector3 IntVector3::Scale(IntVector3 a, IntVector3 b) { return Combine(a, b, WrappingMultiply); }

int IntVector3::DistanceSquared(IntVector3 a, IntVector3 b) {
  const IntVector3 squares = Scale(a - b, a - b);
  return WrappingAdd(WrappingAdd(squares.x, squares.y), squares.z);
}

float IntVector3::Distance(IntVector3 a, IntVector3 b) {
  // Not from `DistanceSquared`, which wraps once the points are 46341 apart.
  return static_cast<float>(glm::distance(glm::dvec3(a.x, a.y, a.z), glm::dvec3(b.x, b.y, b.z)));
}

IntVector3 IntVector3::Min(IntVector3 a, IntVector3 b) {
  return Combine(a, b, [](int first, int second) { return std::min(first, second); });
}

IntVector3 IntVector3::Max(IntVector3 a, IntVector3 b) {
  return Combine(a, b, [](int first, int second) { return std::max(first, second); });
}

IntVector3 IntVector3::Clamp(IntVector3 value, IntVector3 min, IntVector3 max) {
  for (const auto axis : kAxes3) value.*axis = veltora::Clamp(value.*axis, min.*axis, max.*axis);
  return value;
}

IntVector3 IntVector3::operator+(IntVector3 other) const { return Combine(*this, other, WrappingAdd); }

IntVector3 IntVector3::operator-(IntVector3 other) const { return Combine(*this, other, WrappingSubtract); }

std::string IntVector3::ToString() const { return fmt::format("IntVector3({} {} {})", x, y, z); }

void IntVector2::Describe(TypeBuilder<IntVector2>& type) {
  type.Fields(FIELD(x), FIELD(y));
  type.Properties(SETTER("Pair", SetPair));
  type.Shorthand("Pair");
}

int IntVector2::operator[](int index) const { return IsAxis(index, 2) ? this->*kAxes2[index] : 0; }

void IntVector2::Set(int index, int value) {
  if (IsAxis(index, 2)) this->*kAxes2[index] = value;
}

std::string IntVector2::ToString() const { return fmt::format("Vector3i({} {})", x, y); }

}  // namespace veltora
