/*
 * Picks a camera whose culling mask includes the object's layer and keeps it, searching again once
 * it is gone or its object is inactive.
 */
#include "widgets/facing/camera_relative.h"

namespace veltora {

Ref<Camera> CameraRelative::TargetCamera() {
  if (cachedCamera_ && cachedCamera_->Owner().IsActiveInHierarchy()) return cachedCamera_;
  for (const Ref<Camera>& camera : Camera::AllEnabled()) {
    if (IsInMask(camera->cullingMask)) return cachedCamera_ = camera;
  }
  return cachedCamera_ = nullptr;
}

Ref<Camera> CameraRelative::SeeingCamera() {
  // Clearing the kept camera makes the call below search again.
  if (cachedCamera_ && !IsInMask(cachedCamera_->cullingMask)) cachedCamera_ = nullptr;
  return TargetCamera();
}

}  // namespace veltora
