#pragma once

#include "engine/scene/component.h"
#include "kit/values/axis_vectors.h"
#include "kit/values/kalman_filter.h"

namespace veltora {

/// Spins and steers a wheel from the motion of its parent, the vehicle.
class WheelAnimation final : public Component {
 public:
  float wheelsDiameter = 0.5f;
  AxisVector3 parentForwardAxis;
  AxisVector3 wheelRotateAxis;
  bool doWheelAngle = false;  ///< Whether it steers.
  AxisVector3 parentUpAxis;
  AxisVector3 wheelUpAxis;
  float speedUpdateFactor = 0.9f;  ///< How much of each measured velocity is believed.
  float angleMultiplier = 0.5f;    ///< Degrees of steering for each degree per second that the vehicle turns.

  static void Describe(TypeBuilder<WheelAnimation>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void Roll(Vec3 forward, float delta);
  void Steer(Vec3 forward, float delta);

  Vec3 previousPosition_, previousSpeed_, previousForward_;
  float currentWheelRotation_ = 0;
  float currentWheelAngle_ = 0;
  Quat initialRotation_;
  KalmanFilter steeringFilter_;
};

}  // namespace veltora
