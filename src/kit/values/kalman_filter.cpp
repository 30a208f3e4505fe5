#include "kit/values/kalman_filter.h"

#include "engine/core/type_builder.h"

namespace veltora {

template <class Value>
void BasicKalmanFilter<Value>::Describe(TypeBuilder<BasicKalmanFilter>& type) {
  type.Name(std::is_same_v<Value, float> ? "KalmanFilter" : "KalmanFilterVector3");
  type.Fields(FIELD(Q), FIELD(R), FIELD(P), FIELD(K), FIELD(X));
}

template struct BasicKalmanFilter<float>;
template struct BasicKalmanFilter<Vec3>;

}  // namespace veltora
