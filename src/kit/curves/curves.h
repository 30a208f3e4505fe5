#pragma once

#include <functional>

#include "engine/core/curve.h"
#include "kit/curves/abstract_curve.h"

namespace veltora {

/// Straight lines between the points.
class Vector3LinearCurve final : public AbstractCurve<Vec3> {
 public:
  Vec3 GetInterpolationPoint(const Vec3& from, const Vec3& to, float t) const override { return Lerp(from, to, t); }
  Vec3 GetFirstDerivative(const Vec3& from, const Vec3& to, float) const override { return to - from; }
  Vec3 PointToVector3(const Vec3& point) const override { return point; }

  static void Describe(TypeBuilder<Vector3LinearCurve>& type);
};

struct BezierPoint {
  enum class TangentPointMode { Free, Mirrored };

  Vec3 point;
  Vec3 relativeTangentAvPoint{-1, 0, 0};  ///< The incoming control point, from `point`.
  Vec3 relativeTangentArPoint{1, 0, 0};   ///< The outgoing one.
  TangentPointMode mode = TangentPointMode::Mirrored;

  /// The control points as positions. When mirrored, setting one moves the other to the opposite side.
  Vec3 TangentAvPoint() const { return point + relativeTangentAvPoint; }
  Vec3 TangentArPoint() const { return point + relativeTangentArPoint; }
  void SetTangentAvPoint(Vec3 position);
  void SetTangentArPoint(Vec3 position);

  static void Describe(TypeBuilder<BezierPoint>& type);
};

/// A cubic spline.
class BezierCurve final : public AbstractCurve<BezierPoint> {
 public:
  Curve distanceCurve;            ///< From the parameter to the distance travelled.
  Curve normalizedDistanceCurve;  ///< From the fraction of the whole length to the parameter.
  Curve testDistanceCurve;

  Vec3 GetInterpolationPoint(const BezierPoint& from, const BezierPoint& to, float t) const override;
  Vec3 GetFirstDerivative(const BezierPoint& from, const BezierPoint& to, float t) const override;
  Vec3 PointToVector3(const BezierPoint& point) const override { return point.point; }

  /// Fills the first two tables from `iteration` samples, logging each.
  void GetDistanceCurve(int iteration);
  /// Walks the curve through `normalizedDistanceCurve`; where that is right, `testDistanceCurve` is a straight line.
  void TestDistanceCurve(int iteration);

  static void Describe(TypeBuilder<BezierCurve>& type);

 private:
  Curve MeasureDistances(int iteration, const std::function<float(float)>& toParameter) const;
};

}  // namespace veltora
