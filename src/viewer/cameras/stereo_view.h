#pragma once

#include "engine/render/components/camera.h"
#include "kit/values/ranges.h"

namespace veltora {

class Button;
class Image;

/// Drives a camera for each eye, side by side on the screen, for a phone in a headset: places them at the eyes of a
/// virtual head, turns them with the device, and gives each an off-axis projection that meets the other's on the focal
/// plane.
class VrCamsController final : public Component {
 public:
  enum class OrientationMode { Global, Local, OnlyLocalYaw };

  float scale3d = 1;
  float eyeDistance = 0.065f;
  float neckToEyeHorizontal = 0.08f;
  float neckToEyeVertical = 0.12f;
  bool useGyro = true;
  OrientationMode orientationMode = OrientationMode::OnlyLocalYaw;
  bool offsetYawAtEnable = true;  ///< Cancels the device's heading measured when enabled.
  float focalDistance = 1;
  float fov = 60;
  float near = 0.3f;
  float far = 1000;
  Ref<Camera> leftCam;
  Ref<Camera> rightCam;

  void ResetGyroYawOffset();
  Quat CameraRotation() const;
  /// The device's attitude in the scene's frame, without the heading correction.
  static Quat GyroAttitude();
  Vec3 NeckToEyeDistanceVector() const { return {0, neckToEyeVertical, neckToEyeHorizontal}; }
  Vec3 NeckToLeftEyeDistanceVector() const { return {-eyeDistance / 2, neckToEyeVertical, neckToEyeHorizontal}; }
  Vec3 NeckToRightEyeDistanceVector() const { return {eyeDistance / 2, neckToEyeVertical, neckToEyeHorizontal}; }
  void UpdateCamerasPosition();
  void UpdateCamerasRotation();
  void UpdateCamerasProjection();

  static void Describe(TypeBuilder<VrCamsController>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;

  float gyroYawRotationOffset = 0;
};

/// A frustum in OpenGL's form, as `glFrustum` would make it; the identity for an empty one.
Mat4 OffAxisFrustum(float left, float right, float bottom, float top, float near, float far);

/// Presses interface buttons by gaze: a cursor in the middle of the view follows the head's pitch, and a button that
/// stays under it for `validationTime` is clicked once.
class VrUiController final : public Component {
 public:
  Ref<SceneObject> targetCursor;
  Ref<Image> timeImageIndicator;  ///< Fills with the dwell; optional.
  float validationTime = 0;
  Ref<Camera> uiCamera;
  RangeFloat verticalAxisAngle{-45, 45};  ///< The head pitch that takes the cursor from the bottom to the top.

  Vec2 RawAxis() const { return rawAxis; }
  static Quat GyroAttitude();
  void UpdateRawAxis();
  /// Moves the cursor to the gaze and follows the button under it. Needs the cursor and the interface camera.
  void UpdateCursor();

  static void Describe(TypeBuilder<VrUiController>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void EndDwell();

  Vec2 rawAxis{0.5f};
  Ref<SceneObject> cursorParent;
  Ref<Button> currentButton;
  float currentTime = 0;
  bool clicked = false;
};

}  // namespace veltora
