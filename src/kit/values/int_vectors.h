#pragma once

#include <functional>
#include <string>

#include "engine/core/maths.h"

// Integer vectors. Arithmetic wraps in 32 bits, and floats are truncated towards zero.
namespace veltora {

template <class T>
class TypeBuilder;

struct IntVector3 {
  int x = 0, y = 0, z = 0;

  static const IntVector3 zero, one, up, down, left, right, forward, back;

  constexpr IntVector3() = default;
  constexpr IntVector3(int xValue, int yValue, int zValue = 0) : x(xValue), y(yValue), z(zValue) {}
  explicit IntVector3(Vec3 vector) : IntVector3(ToInt(vector.x), ToInt(vector.y), ToInt(vector.z)) {}
  Vec3 ToVector() const { return Vec3(x, y, z); }

  /// An index that is no axis logs an error; reading then gives 0 and writing does nothing.
  int operator[](int index) const;
  void Set(int index, int value);

  static IntVector3 Scale(IntVector3 a, IntVector3 b);
  static int DistanceSquared(IntVector3 a, IntVector3 b);
  static float Distance(IntVector3 a, IntVector3 b);
  static IntVector3 Min(IntVector3 a, IntVector3 b);
  static IntVector3 Max(IntVector3 a, IntVector3 b);
  static IntVector3 Clamp(IntVector3 value, IntVector3 min, IntVector3 max);

  IntVector3 operator+(IntVector3 other) const;
  IntVector3 operator-(IntVector3 other) const;
  IntVector3 operator*(int factor) const { return Scale(*this, {factor, factor, factor}); }
  friend IntVector3 operator*(int factor, IntVector3 vector) { return vector * factor; }
  bool operator==(const IntVector3&) const = default;

  int GetHashCode() const { return x ^ (y << 8) ^ (z << 16); }
  std::string ToString() const;
  static void Describe(TypeBuilder<IntVector3>& type);
};

/// As `IntVector3`, without z. Content may also write it as `[x, y]`.
struct IntVector2 {
  int x = 0, y = 0;

  static const IntVector2 zero, one, up, down, left, right;

  constexpr IntVector2() = default;
  constexpr IntVector2(int xValue, int yValue) : x(xValue), y(yValue) {}
  explicit IntVector2(Vec2 vector) : IntVector2(ToInt(vector.x), ToInt(vector.y)) {}
  Vec2 ToVector() const { return Vec2(x, y); }
  Int2 ToInt2() const { return {x, y}; }

  int operator[](int index) const;
  void Set(int index, int value);

  static IntVector2 Scale(IntVector2 a, IntVector2 b) { return Flat(IntVector3::Scale(a.Deep(), b.Deep())); }
  static int DistanceSquared(IntVector2 a, IntVector2 b) { return IntVector3::DistanceSquared(a.Deep(), b.Deep()); }
  static float Distance(IntVector2 a, IntVector2 b) { return IntVector3::Distance(a.Deep(), b.Deep()); }
  static IntVector2 Min(IntVector2 a, IntVector2 b) { return Flat(IntVector3::Min(a.Deep(), b.Deep())); }
  static IntVector2 Max(IntVector2 a, IntVector2 b) { return Flat(IntVector3::Max(a.Deep(), b.Deep())); }
  static IntVector2 Clamp(IntVector2 value, IntVector2 min, IntVector2 max) {
    return Flat(IntVector3::Clamp(value.Deep(), min.Deep(), max.Deep()));
  }

  IntVector2 operator+(IntVector2 other) const { return Flat(Deep() + other.Deep()); }
  IntVector2 operator-(IntVector2 other) const { return Flat(Deep() - other.Deep()); }
  IntVector2 operator*(int factor) const { return Flat(Deep() * factor); }
  friend IntVector2 operator*(int factor, IntVector2 vector) { return vector * factor; }
  bool operator==(const IntVector2&) const = default;

  int GetHashCode() const { return Deep().GetHashCode(); }
  std::string ToString() const;
  static void Describe(TypeBuilder<IntVector2>& type);

 private:
  IntVector3 Deep() const { return {x, y}; }
  static IntVector2 Flat(IntVector3 vector) { return {vector.x, vector.y}; }
  void SetPair(Int2 pair) { *this = {pair.x, pair.y}; }
};

inline constexpr IntVector3 IntVector3::zero{0, 0, 0}, IntVector3::one{1, 1, 1};
inline constexpr IntVector3 IntVector3::up{0, 1, 0}, IntVector3::down{0, -1, 0};
inline constexpr IntVector3 IntVector3::left{-1, 0, 0}, IntVector3::right{1, 0, 0};
inline constexpr IntVector3 IntVector3::forward{0, 0, 1}, IntVector3::back{0, 0, -1};

inline constexpr IntVector2 IntVector2::zero{0, 0}, IntVector2::one{1, 1};
inline constexpr IntVector2 IntVector2::up{0, 1}, IntVector2::down{0, -1};
inline constexpr IntVector2 IntVector2::left{-1, 0}, IntVector2::right{1, 0};

}  // namespace veltora
