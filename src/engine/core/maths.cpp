/*
 * Does angle, vector and rotation maths on plain values and holds no state; the velocity given to
 * `SmoothDamp` belongs to the caller and is updated in place. Input too short to have a direction
 * becomes zero or identity in `Normalized`, and the functions that build rotations rely on that
 * instead of dividing by a tiny length. Conversions to and from Euler angles run in doubles and
 * narrow to float last.
 */
#include "engine/core/maths.h"

#include <algorithm>

namespace veltora {
namespace {

constexpr float kShortest = 1e-5f;

/// Snaps rounding noise to whole thousandths, so that an angle reads back as it was written.
float ReadableDegrees(double radians) {
  double degrees = glm::degrees(radians);
  const double snapped = std::round(degrees * 1000) / 1000;
  // 29.99999 becomes 30, but 12.34567 is 0.00033 away from 12.346 and so keeps its digits.
  if (std::abs(snapped - degrees) < 5e-5) degrees = snapped;
  const auto wrapped = static_cast<float>(degrees < 0 ? degrees + 360 : degrees);
  // A tiny negative angle snaps to -0, which leaves here as plain 0.
  return wrapped >= 360 || wrapped == 0 ? 0 : wrapped;
}

}  // namespace

bool Approximately(float a, float b) {
  // The comparison is strict, so without the denormal floor two zeros would not count as equal.
  return std::abs(a - b) <
         std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
}

float InverseLerp(float from, float to, float value) { return from == to ? 0 : Clamp01((value - from) / (to - from)); }

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3 - 2 * t);
  return to * t + from * (1 - t);
}

float Repeat(float value, float length) {
  // Rounding down makes negatives wrap upwards: -30 in 360 gives -30 + 360 = 330. The clamp
  // catches rounding that lands just outside the range.
  return length == 0 ? 0 : Clamp(value - std::floor(value / length) * length, 0, length);
}

float DeltaAngle(float from, float to) {
  const float delta = Repeat(to - from, 360);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  return delta > 180 ? delta - 360 : delta;
}

float MoveTowards(float current, float target, float maxStep) {
  return std::abs(target - current) <= maxStep ? target : current + Sign(target - current) * maxStep;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep) {
  const float distance = glm::distance(current, target);
  // The test for zero distance matters when `maxStep` is negative, which moves away from the
  // target: there would be no direction to divide out.
  return distance == 0 || distance <= maxStep ? target : current + (target - current) / distance * maxStep;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  if (deltaTime <= 0) return current;
  smoothTime = std::max(smoothTime, 0.0001f);
  const float omega = 2 / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling it: for x = 1 it gives 1 / 2.715 = 0.368.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  // A limited offset puts the spring's goal, `current - offset`, nearer than `target`, which is
  // what bounds the speed.
  const Vec3 offset = ClampLength(current - target, maxSpeed * smoothTime);
  const Vec3 step = (velocity + omega * offset) * deltaTime;
  velocity = (velocity - omega * step) * decay;
  const Vec3 result = current - offset + (offset + step) * decay;
  // A positive product means that the result lies beyond the target as seen from `current`.
  if (glm::dot(target - current, result - target) <= 0) return result;
  velocity = {};  // It would overshoot.
  return target;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  Vec3 speed{velocity, 0, 0};
  const Vec3 result = SmoothDamp(Vec3{current, 0, 0}, Vec3{target, 0, 0}, speed, smoothTime, deltaTime, maxSpeed);
  velocity = speed.x;
  return result.x;
}

Vec2 Normalized(Vec2 vector) { return Vec2(Normalized(Vec3(vector, 0))); }

Vec3 Normalized(Vec3 vector) {
  const float length = glm::length(vector);
  return length > kShortest ? vector / length : Vec3{};
}

Vec3 ClampLength(Vec3 vector, float maxLength) {
  const float length = glm::length(vector);
  // A zero vector exceeds a negative `maxLength`, so it needs its own test to avoid dividing by
  // zero.
  return length > maxLength && length > 0 ? vector / length * maxLength : vector;
}

Vec3 ProjectOnPlane(Vec3 vector, Vec3 normal) {
  const Vec3 unit = Normalized(normal);
  return vector - unit * glm::dot(vector, unit);
}

float Angle(Vec3 from, Vec3 to) {
  const float lengths = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
  return lengths < 1e-15f ? 0 : std::acos(Clamp(glm::dot(from, to) / lengths, -1, 1)) * kRadiansToDegrees;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  // For opposite vectors the cross product vanishes and `Sign` takes zero as positive, so the
  // result is 180, not 0.
  return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

Quat FromEuler(Vec3 degrees) {
  const glm::dvec3 radians = glm::radians(glm::dvec3(degrees));
  return Quat(glm::angleAxis(radians.y, glm::dvec3(kUp)) * glm::angleAxis(radians.x, glm::dvec3(kRight)) *
              glm::angleAxis(radians.z, glm::dvec3(kForward)));
}

Vec3 ToEuler(Quat rotation) {
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(Normalized(rotation))));
  // The third column is where forward ends up, and `level` is its horizontal length. As that is
  // never negative, pitch stays within a quarter turn of 0: (100, 0, 0) reads back as (80, 180,
  // 180), the same rotation.
  const double level = std::hypot(m[2].x, m[2].z);
  const double pitch = std::atan2(-m[2].y, level);
  // Looking straight up or down, yaw and roll are the same turn: all of it is given to yaw.
  if (level < 1e-5) return {ReadableDegrees(pitch), ReadableDegrees(std::atan2(-m[0].z, m[0].x)), 0};
  return {ReadableDegrees(pitch), ReadableDegrees(std::atan2(m[2].x, m[2].z)),
          ReadableDegrees(std::atan2(m[0].y, m[1].y))};
}

Quat FromAngleAxis(float degrees, Vec3 axis) {
  const Vec3 unit = Normalized(axis);
  return unit == Vec3{} ? Quat{} : glm::angleAxis(degrees * kDegreesToRadians, unit);
}

AngleAxis ToAngleAxis(Quat rotation) {
  rotation = Normalized(rotation);
  const Vec3 vector{rotation.x, rotation.y, rotation.z};
  const float length = glm::length(vector);
  // A negated quaternion gives the same turn the other way round: 90 about an axis becomes 270
  // about its reverse.
  return {2 * std::atan2(length, rotation.w) * kRadiansToDegrees, length > 1e-8f ? vector / length : kRight};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 z = Normalized(forward);
  if (z == Vec3{}) return {};
  const Vec3 x = Normalized(glm::cross(Normalized(up), z));
  // `up` is zero or parallel to `forward`, so it cannot settle the roll; the shortest turn is
  // taken instead.
  if (x == Vec3{}) return FromToRotation(kForward, z);
  return glm::quat_cast(Mat3(x, glm::cross(z, x), z));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  from = Normalized(from);
  to = Normalized(to);
  const float cosine = glm::dot(from, to);
  // Opposite directions leave no cross product to turn about, so a perpendicular axis is made from
  // whichever of x or z is not close to `from`.
  if (cosine < -0.999999f) return FromAngleAxis(180, glm::cross(from, std::abs(from.x) < 0.9f ? kRight : kForward));
  // Normalizing 1 + cosine and the cross product halves the angle, as a quaternion needs: at 90
  // degrees w is 1 of length 1.414, the cosine of 45.
  return Normalized(Quat(1 + cosine, glm::cross(from, to)));
}

Quat Normalized(Quat rotation) {
  const float length = glm::length(rotation);
  if (std::abs(length - 1) < 1e-6f) return rotation;
  return length > kShortest && std::isfinite(length) ? rotation / length : Quat{};
}

float Angle(Quat from, Quat to) {
  const float cosine = std::abs(glm::dot(from, to));
  // Opposite signs mean the same rotation, hence the absolute value above. The cut-off keeps acos
  // in its domain, and turns under about 0.16 degrees read as 0.
  return cosine > 0.999999f ? 0 : 2 * std::acos(cosine) * kRadiansToDegrees;
}

Quat Slerp(Quat from, Quat to, float t) { return Normalized(glm::slerp(from, to, Clamp01(t))); }

Quat Lerp(Quat from, Quat to, float t) {
  t = Clamp01(t);
  // Negating `to` keeps its rotation but puts it on the near side, so the blend goes the short
  // way.
  return Normalized(from * (1 - t) + (glm::dot(from, to) < 0 ? -to : to) * t);
}

Mat4 Compose(Vec3 position, Quat rotation, Vec3 scale) {
  const Mat3 axes = glm::mat3_cast(rotation);
  return {Vec4(axes[0] * scale.x, 0), Vec4(axes[1] * scale.y, 0), Vec4(axes[2] * scale.z, 0), Vec4(position, 1)};
}

}  // namespace veltora
