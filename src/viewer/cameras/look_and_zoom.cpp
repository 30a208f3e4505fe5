#include "viewer/cameras/look_and_zoom.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"

namespace veltora {

void CameraLookBehaviour::Describe(TypeBuilder<CameraLookBehaviour>& type) {
  type.Fields(FIELD(autoCamSpeed), FIELD(panSpeed), FIELD(invertXAxis), FIELD(invertYAxis), FIELD(velocityPanFactor),
              FIELD(continusXAxisRotation), FIELD(currentRotation), FIELD(restorePositionOnEnable),
              FIELD(horizontalLimit), FIELD(verticalLimit));
  type.Operations(OPERATION(setStartPositionToCurrentPosition), OPERATION(RestoreStartPosition));
}

void CameraLookBehaviour::OnEnabled() {
  if (!std::exchange(isInit_, true)) setStartPositionToCurrentPosition();
  ListenToInput(TransformKinds::Translation);
  if (restorePositionOnEnable) RestoreStartPosition();
}

void CameraLookBehaviour::OnDisabled() {
  currentPanSpeed_ = {};
  if (restorePositionOnEnable) RestoreStartPosition();
}

void CameraLookBehaviour::RestoreStartPosition() {
  currentRotation = startPosition_;
  UpdateView();
}

void CameraLookBehaviour::UpdateView() {
  if (autoCamSpeed && Get<Camera>()) panSpeed = SpeedFromFieldOfView();
  const float yaw = currentRotation.x;
  currentRotation = {continusXAxisRotation ? horizontalLimit.Repeat(yaw) : horizontalLimit.Clamp(yaw),
                     verticalLimit.Clamp(currentRotation.y)};
  Owner().SetLocalEuler({currentRotation.y, currentRotation.x, 0});
}

void CameraLookBehaviour::OnFrame() {
  UpdateView();
  if (IsTouched()) return;
  if (glm::length(currentPanSpeed_) < kStopSpeed) currentPanSpeed_ = {};
  currentRotation += currentPanSpeed_ * Clock().Delta();
  currentPanSpeed_ *= Decay(velocityPanFactor, Clock().Delta());
}

void CameraLookBehaviour::OnGestureStarted() {
  currentPanSpeed_ = {};
  releaseSpeed_.Start(Clock().Time());
}

void CameraLookBehaviour::OnGestureStep() {
  const Vec2 turn = DragDelta() * panSpeed * Vec2(invertXAxis ? -1 : 1, invertYAxis ? -1 : 1);
  releaseSpeed_.Add(Clock().Time(), turn);
  currentRotation += turn;
}

void CameraLookBehaviour::OnGestureCompleted() { currentPanSpeed_ = releaseSpeed_.At(Clock().Time()); }

void CameraZoomBehaviour::Describe(TypeBuilder<CameraZoomBehaviour>& type) {
  type.Fields(FIELD(zoomSpeed), FIELD(invertZoom), FIELD(allowMouseWheel), FIELD(mouseSpeed), FIELD(invertMouseWheel),
              FIELD(restoreZoomOnEnable), FIELD(zoomRange));
  type.Operations(OPERATION(setStartPositionToCurrentPosition), OVERLOAD(RestoreStartPosition),
                  OVERLOAD(RestoreStartPosition, float));
}

void CameraZoomBehaviour::OnEnabled() {
  if (!std::exchange(isInit_, true)) setStartPositionToCurrentPosition();
  ListenToInput(TransformKinds::Scaling);
  if (restoreZoomOnEnable) RestoreStartPosition();
}

void CameraZoomBehaviour::OnDisabled() {
  if (restoreZoomOnEnable && Get<Camera>()) RestoreStartPosition();
}

void CameraZoomBehaviour::setStartPositionToCurrentPosition() { startZoom_ = Require<Camera>().fieldOfView; }

void CameraZoomBehaviour::RestoreStartPosition(float newFieldOfView) { Require<Camera>().fieldOfView = newFieldOfView; }

void CameraZoomBehaviour::OnGestureStep() {
  const float ratio = invertZoom ? 2 - Touch().DeltaScale() : Touch().DeltaScale();
  float& fieldOfView = Require<Camera>().fieldOfView;
  fieldOfView = zoomRange.Clamp(fieldOfView * ratio * zoomSpeed);
}

void CameraZoomBehaviour::OnWheel(float wheel, Vec2) {
  if (!allowMouseWheel) return;
  float& fieldOfView = Require<Camera>().fieldOfView;
  fieldOfView = zoomRange.Clamp(fieldOfView + (invertMouseWheel ? -wheel : wheel) * mouseSpeed);
}

}  // namespace veltora
