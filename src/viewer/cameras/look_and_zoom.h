#pragma once

#include "kit/values/ranges.h"
#include "viewer/cameras/touch_camera.h"

namespace veltora {

/// Turns a camera on the spot by dragging. Others may change its fields at any time; that shows in the next frame.
class CameraLookBehaviour final : public TouchCamera {
 public:
  bool autoCamSpeed = true;  ///< `panSpeed` follows the field of view.
  Vec2 panSpeed{180, 90};    ///< Degrees for a drag across the whole screen.
  bool invertXAxis = true;
  bool invertYAxis = true;
  float velocityPanFactor = 0.9f;       ///< What is left of the inertia after each sixtieth of a second.
  bool continusXAxisRotation = true;    ///< The yaw wraps round its limits.
  Vec2 currentRotation;                 ///< Yaw and pitch.
  bool restorePositionOnEnable = true;  ///< And when disabled.
  RangeFloat horizontalLimit{-180, 180};
  RangeFloat verticalLimit{-85, 85};

  void setStartPositionToCurrentPosition() { startPosition_ = currentRotation; }
  void RestoreStartPosition();

  static void Describe(TypeBuilder<CameraLookBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void OnGestureStarted() override;
  void OnGestureStep() override;
  void OnGestureCompleted() override;
  void UpdateView();

  Vec2 startPosition_;
  Vec2 currentPanSpeed_;
  ReleaseSpeed releaseSpeed_;
  bool isInit_ = false;
};

/// Changes a camera's field of view by pinching and with the wheel.
class CameraZoomBehaviour final : public TouchCamera {
 public:
  float zoomSpeed = 0;  ///< Multiplies each step's pinch ratio: 1 follows the fingers, 0 jumps to the narrowest view.
  bool invertZoom = true;
  bool allowMouseWheel = true;
  float mouseSpeed = 1;  ///< Degrees for ten notches.
  bool invertMouseWheel = false;
  bool restoreZoomOnEnable = true;  ///< And when disabled.
  RangeFloat zoomRange{45, 90};

  void setStartPositionToCurrentPosition();
  void RestoreStartPosition() { RestoreStartPosition(zoomRange.Clamp(startZoom_)); }
  /// Sets the field of view, even outside the range, and leaves the start value alone.
  void RestoreStartPosition(float newFieldOfView);

  static void Describe(TypeBuilder<CameraZoomBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnGestureStep() override;
  void OnWheel(float wheel, Vec2 position) override;

  float startZoom_ = 60;
  bool isInit_ = false;
};

}  // namespace veltora
