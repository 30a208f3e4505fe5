#pragma once

#include "engine/scene/component.h"
#include "kit/curves/curves.h"

namespace veltora {

/// Holds a curve in its object's space and answers in world space.
template <class Line>
class CurveBehaviour : public Component {
 public:
  Line line;

  Vec3 GetPoint(float t) const { return Owner().PointToWorld(line.GetPoint(t)); }
  /// Turned with the object, but not scaled.
  Vec3 GetVelocity(float t) const { return Owner().Rotation() * line.GetVelocity(t); }
  /// Zero where the curve stands still.
  Vec3 GetDirection(float t) const { return Normalized(GetVelocity(t)); }
};

class Vector3LinearCurveBehaviour final : public CurveBehaviour<Vector3LinearCurve> {
 public:
  static void Describe(TypeBuilder<Vector3LinearCurveBehaviour>& type);
};

class BezierCurveBehaviour final : public CurveBehaviour<BezierCurve> {
 public:
  void CalculateDistance() { line.GetDistanceCurve(kSamples); }
  void TestDistance() { line.TestDistanceCurve(kSamples); }

  static void Describe(TypeBuilder<BezierCurveBehaviour>& type);

 private:
  static constexpr int kSamples = 500;
};

}  // namespace veltora
