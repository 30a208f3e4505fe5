#pragma once

#include "kit/values/ranges.h"
#include "viewer/cameras/touch_camera.h"

namespace veltora {

/// The device's orientation in the scene's frame: the sensor's attitude turned by a pitch of 90 degrees before and
/// a roll of 180 degrees after. Level and facing forward on a device without the sensor.
Quat DeviceAttitudeInScene();

/// Turns its object exactly as the device turns.
class GyroscopeBehaviour final : public Component {
 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
};

/// Turns its camera as the device turns, facing the scene's forward direction at first, plus offsets that the user
/// adds by dragging. The vertical offset drifts back to level a while after the last touch.
class GyroscopeTouchBehaviour final : public TouchCamera {
 public:
  Vec2 touchOffset{0};  ///< Yaw and pitch, in degrees; cleared by each enable.
  float resetVerticalPanAfterTime = 5;

  /// The calibrated attitude.
  Quat GyroAttitude() const { return yawGyroOffset * DeviceAttitudeInScene(); }

  static void Describe(TypeBuilder<GyroscopeTouchBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void OnGestureStarted() override { lastTouchTime = Clock().Time(); }
  void OnGestureStep() override;
  void OnGestureCompleted() override { lastTouchTime = Clock().Time(); }
  void Calibrate();

  RangeFloat verticalLimit{-90, 90};
  RangeFloat horizontalLimit{-180, 180};
  Vec2 panSpeed{0};
  double lastTouchTime = 0;
  Quat yawGyroOffset{1, 0, 0, 0};
};

}  // namespace veltora
