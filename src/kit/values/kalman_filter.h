#pragma once

#include "engine/core/maths.h"

namespace veltora {

template <class T>
class TypeBuilder;

/// Smooths a noisy measurement. One gain serves every component of a vector.
template <class Value>
struct BasicKalmanFilter {
  float Q = 0.000001f;  ///< Process noise.
  float R = 0.01f;      ///< Measurement noise.
  float P = 1;          ///< The estimate's error.
  float K = 0;          ///< The last gain.
  Value X{};            ///< The estimate.

  /// Returns the new estimate.
  Value update(Value measurement) {
    measurementUpdate();
    return X += K * (measurement - X);
  }

  /// Moves `K` and `P` on by one step. With no noise and no error at all, the measurement is believed.
  void measurementUpdate() {
    const float total = P + Q + R;
    K = total != 0 ? (P + Q) / total : 1;
    P = total != 0 ? R * (P + Q) / total : 0;
  }

  void Reset() {
    P = 1;
    X = {};
  }

  static void Describe(TypeBuilder<BasicKalmanFilter>& type);
};

using KalmanFilter = BasicKalmanFilter<float>;
using KalmanFilterVector3 = BasicKalmanFilter<Vec3>;

}  // namespace veltora
