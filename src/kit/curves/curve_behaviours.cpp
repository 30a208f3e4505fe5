/*
 * Registers the curve components with the type builder.
 */
#include "kit/curves/curve_behaviours.h"

#include "engine/core/type_builder.h"

namespace veltora {
namespace {

// Holds what both behaviours share. It is a template because each has its own type of `line`; the
// Bezier one adds its distance operations after calling this.
template <class Behaviour>
void DescribeCurve(TypeBuilder<Behaviour>& type) {
  type.Fields(FIELD(line));
  type.Operations(OPERATION(GetPoint), OPERATION(GetVelocity), OPERATION(GetDirection));
}

}  // namespace

void Vector3LinearCurveBehaviour::Describe(TypeBuilder<Vector3LinearCurveBehaviour>& type) { DescribeCurve(type); }

void BezierCurveBehaviour::Describe(TypeBuilder<BezierCurveBehaviour>& type) {
  DescribeCurve(type);
  type.Operations(OPERATION(CalculateDistance), OPERATION(TestDistance));
}

}  // namespace veltora
