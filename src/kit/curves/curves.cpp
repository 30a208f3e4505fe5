/*
 * Computes points and derivatives on a cubic Bezier path and tabulates the distance along it.
 * GetDistanceCurve must run before TestDistanceCurve, which reads the normalized table that it
 * builds. The tables do not follow later changes to the points, so both have to be run again after
 * an edit.
 */
#include "kit/curves/curves.h"

#include "engine/core/type_builder.h"
#include "engine/text/numbers.h"

namespace veltora {

void Vector3LinearCurve::Describe(TypeBuilder<Vector3LinearCurve>& type) { type.Fields(FIELD(curvePointList)); }

void BezierPoint::Describe(TypeBuilder<BezierPoint>& type) {
  type.Fields(FIELD(point), FIELD(relativeTangentAvPoint), FIELD(relativeTangentArPoint), FIELD(mode));
}

// Tangents are stored as offsets. With the point at x = 2, a position at x = 5 stores 3, and
// Mirrored stores -3 for the other tangent; other modes leave that one alone.
void BezierPoint::SetTangentAvPoint(Vec3 position) {
  relativeTangentAvPoint = position - point;
  if (mode == TangentPointMode::Mirrored) relativeTangentArPoint = -relativeTangentAvPoint;
}

void BezierPoint::SetTangentArPoint(Vec3 position) {
  relativeTangentArPoint = position - point;
  if (mode == TangentPointMode::Mirrored) relativeTangentAvPoint = -relativeTangentArPoint;
}

void BezierCurve::Describe(TypeBuilder<BezierCurve>& type) {
  type.Fields(FIELD(curvePointList), FIELD(distanceCurve), FIELD(normalizedDistanceCurve), FIELD(testDistanceCurve));
}

// The four weights add up to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
Vec3 BezierCurve::GetInterpolationPoint(const BezierPoint& from, const BezierPoint& to, float t) const {
  const float u = 1 - t;
  return u * u * u * from.point + 3 * u * u * t * from.TangentArPoint() + 3 * u * t * t * to.TangentAvPoint() +
         t * t * t * to.point;
}

// This is the rate per unit of the segment's own t. On a path of 3 segments, the rate per unit of
// the whole parameter is 3 times as large.
Vec3 BezierCurve::GetFirstDerivative(const BezierPoint& from, const BezierPoint& to, float t) const {
  const float u = 1 - t;
  const Vec3 leaving = from.TangentArPoint();
  const Vec3 arriving = to.TangentAvPoint();
  return 3 * u * u * (leaving - from.point) + 6 * u * t * (arriving - leaving) + 3 * t * t * (to.point - arriving);
}

void BezierCurve::GetDistanceCurve(int iteration) {
  distanceCurve = MeasureDistances(iteration, std::identity());
  normalizedDistanceCurve = {};
  // There is a last key even for no samples, since MeasureDistances begins with one at 0.
  const float length = distanceCurve.keys.back().value;
  for (const CurveKey& key : distanceCurve.keys) {
    // Time and value trade places, so the table leads from a fraction of the length to the
    // parameter. If t = 0.25 has covered 2 of 10, the key is 0.2 -> 0.25. A path without length
    // puts its keys at 0 rather than divide by zero.
    normalizedDistanceCurve.AddKey({length > 0 ? key.value / length : 0, key.time});
  }
}

// Measures again with evenly spaced fractions of the length, so the nearer the result is to a
// straight line, the better the normalized table fits.
void BezierCurve::TestDistanceCurve(int iteration) {
  testDistanceCurve =
      MeasureDistances(iteration, [this](float fraction) { return normalizedDistanceCurve.Evaluate(fraction); });
}

// Adds up straight chords between samples, so the total falls a little short where the path bends,
// and less so with more samples. 500 samples give 501 keys.
Curve BezierCurve::MeasureDistances(int iteration, const std::function<float(float)>& toParameter) const {
  Curve distances;
  distances.AddKey({0, 0});
  Vec3 previous = GetPoint(0);
  float t = 0;
  float total = 0;
  for (int sample = 0; sample < iteration; ++sample) {
    t += 1 / static_cast<float>(iteration);
    const Vec3 point = GetPoint(toParameter(t));
    total += glm::distance(previous, point);
    previous = point;
    distances.AddKey({t, total});
    LogInfo("New Key : {} -> {}", FormatNumber(t, "G5"), FormatNumber(total, "G5"));
  }
  return distances;
}

}  // namespace veltora
