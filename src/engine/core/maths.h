#pragma once

#include <cmath>
#include <concepts>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

// Space is left-handed: x right, y up, z forward. Angles are degrees. Nothing here is undefined for any input.
namespace veltora {

using Vec2 = glm::vec2;  ///< Vectors start at zero, quaternions and matrices at identity.
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Int2 = glm::ivec2;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegreesToRadians = 0.0174532924f;
inline constexpr float kRadiansToDegrees = 57.29578f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};

/// Unlike std::clamp this allows reversed bounds: the lower one is tested first.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
  return value < low ? low : value > high ? high : value;
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

/// Truncates, saturating at the limits of `Int`. NaN gives 0.
template <std::integral Int = int>
constexpr Int ToInt(double value) {
  if (value != value) return 0;
  if (value <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (value >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}
/// The float nearest to `value`, saturating at the largest finite floats where a plain conversion would be undefined.
/// Infinities and NaN stay what they are.
constexpr float ToFloat(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (value > kLargest && value < std::numeric_limits<double>::infinity()) return static_cast<float>(kLargest);
  if (value < -kLargest && value > -std::numeric_limits<double>::infinity()) return static_cast<float>(-kLargest);
  return static_cast<float>(value);
}
/// Halves go to the even neighbour.
inline float Round(float value) { return std::nearbyint(value); }
inline int RoundToInt(double value) { return ToInt(std::nearbyint(value)); }
inline int FloorToInt(double value) { return ToInt(std::floor(value)); }
inline int CeilToInt(double value) { return ToInt(std::ceil(value)); }

/// Equal within a millionth of the larger magnitude.
bool Approximately(float a, float b);
/// 1 for zero and above, else -1.
constexpr float Sign(float value) { return value >= 0 ? 1.0f : -1.0f; }

template <class T>
constexpr T LerpUnclamped(const T& from, const std::type_identity_t<T>& to, float t) {
  return from + (to - from) * t;
}
/// `t` is clamped to 0..1. Works for floats, vectors and colours.
template <class T>
  requires(!std::integral<T>)
constexpr T Lerp(const T& from, const std::type_identity_t<T>& to, float t) {
  return LerpUnclamped(from, to, Clamp01(t));
}
/// Where `value` lies between the two, clamped to 0..1. 0 when they are equal.
float InverseLerp(float from, float to, float value);
/// Eases in and out; `t` is clamped.
float SmoothStep(float from, float to, float t);
/// Wraps into 0..length. 0 when the length is 0.
float Repeat(float value, float length);
/// The shortest turn from one angle to another, in (-180, 180].
float DeltaAngle(float from, float to);
float MoveTowards(float current, float target, float maxStep);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep);
/// A critically damped spring that reaches `target` in about `smoothTime`; `velocity` carries over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);

/// The unit vector, or zero for a vector too short to have a direction.
Vec2 Normalized(Vec2 vector);
Vec3 Normalized(Vec3 vector);
Vec3 ClampLength(Vec3 vector, float maxLength);
Vec3 ProjectOnPlane(Vec3 vector, Vec3 normal);
/// 0..180; 0 when either vector is zero.
float Angle(Vec3 from, Vec3 to);
/// -180..180, positive when the turn is clockwise seen from the tip of `axis`.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

/// Turns about z, then x, then y.
Quat FromEuler(Vec3 degrees);
/// Each angle in [0, 360), with x in the half-turn around 0.
Vec3 ToEuler(Quat rotation);
Quat FromAngleAxis(float degrees, Vec3 axis);
struct AngleAxis {
  float angle = 0;  ///< 0..360
  Vec3 axis{1, 0, 0};
};
AngleAxis ToAngleAxis(Quat rotation);
/// Turns z to `forward` with y as near to `up` as can be. Identity when `forward` is zero.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
Quat FromToRotation(Vec3 from, Vec3 to);
/// Keeps the sign. Identity for a zero or non-finite quaternion.
Quat Normalized(Quat rotation);
float Angle(Quat from, Quat to);
/// Both take the short way round and clamp `t`.
Quat Slerp(Quat from, Quat to, float t);
Quat Lerp(Quat from, Quat to, float t);

/// Scales, then rotates, then moves.
Mat4 Compose(Vec3 position, Quat rotation, Vec3 scale);
inline Vec3 TransformPoint(const Mat4& matrix, Vec3 point) { return Vec3(matrix * Vec4(point, 1)); }
inline Vec3 TransformVector(const Mat4& matrix, Vec3 vector) { return Vec3(matrix * Vec4(vector, 0)); }
inline bool IsFinite(Vec3 vector) {
  return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

}  // namespace veltora
