#pragma once

#include "kit/values/axis_vectors.h"
#include "widgets/facing/camera_relative.h"

namespace veltora {

/// Turns its object against the camera's view just before it is drawn, so it never lags behind the camera.
class BillboardRendererBehaviour final : public CameraRelative {
 public:
  Vec3 rotationOffset;
  bool yawRotationOnly = false;

  static void Describe(TypeBuilder<BillboardRendererBehaviour>& type);

 private:
  void OnEnabled() override;
  void BeforePicture(int cullingMask);
};

/// Turns its object to the camera in every frame.
class CameraFacingBillboard final : public CameraRelative {
 public:
  enum class CameraFacingBillboardMode { LookAt, LookAtYawOnly, Parrallele };

  CameraFacingBillboardMode mode = CameraFacingBillboardMode::LookAtYawOnly;
  Vec3 rotationOffset;

  static void Describe(TypeBuilder<CameraFacingBillboard>& type);

 private:
  void OnEnabled() override { OnFrame(); }
  void OnFrame() override;
};

/// Reports whether its object's front faces the camera: when enabled, and on every change.
class CameraHidingBillboard final : public CameraRelative {
 public:
  AxisVector3 frontAxis;
  EventHook<bool> onEventChange;
  EventHook<bool> onEventChangeInverted;
  EventHook<> onEventChangeTrue;
  EventHook<> onEventChangeFalse;

  bool State() const { return state_; }
  void SetState(bool facing);

  static void Describe(TypeBuilder<CameraHidingBillboard>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void Dispatch(bool facing);

  bool state_ = false;
  bool isReported_ = false;  ///< The first report waits for a camera.
};

}  // namespace veltora
