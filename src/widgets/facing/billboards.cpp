/*
 * Turns objects towards a camera or against its view direction, and reports when an object's front
 * turns to or from the camera's view. The base class supplies the camera, and without one nothing
 * is turned or reported by the frame updates. One billboard acts on a camera event before
 * rendering, while the others act when enabled and on each frame.
 */
#include "widgets/facing/billboards.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/camera_events.h"

namespace veltora {
namespace {

Vec3 AgainstView(const Camera& camera, bool yawOnly) {
  const Vec3 forward = camera.Owner().Forward();
  return yawOnly ? -ProjectOnPlane(forward, kUp) : -forward;
}

// The offset is multiplied on the right, so it turns about the axes of the object as already
// faced, not about the world's.
Quat Facing(Vec3 direction, Vec3 offset) { return LookRotation(Normalized(direction)) * FromEuler(offset); }

}  // namespace

void BillboardRendererBehaviour::Describe(TypeBuilder<BillboardRendererBehaviour>& type) {
  type.Fields(FIELD(rotationOffset), FIELD(yawRotationOnly));
}

void BillboardRendererBehaviour::OnEnabled() {
  Listen(Slot<CameraEvents>().aboutToRender, &BillboardRendererBehaviour::BeforePicture);
}

void BillboardRendererBehaviour::BeforePicture(int cullingMask) {
  if (!IsInMask(cullingMask)) return;
  if (const Ref<Camera> camera = SeeingCamera()) {
    Owner().SetRotation(Facing(AgainstView(*camera, yawRotationOnly), rotationOffset));
  }
}

void CameraFacingBillboard::Describe(TypeBuilder<CameraFacingBillboard>& type) {
  type.Fields(FIELD(mode), FIELD(rotationOffset));
}

void CameraFacingBillboard::OnFrame() {
  using enum CameraFacingBillboardMode;
  const Ref<Camera> camera = TargetCamera();
  if (!camera) return;
  // Only LookAt depends on where the object stands. The other modes use the view direction alone,
  // so objects sharing a camera and offset end up parallel.
  const Vec3 direction =
      mode == LookAt ? camera->Owner().Position() - Owner().Position() : AgainstView(*camera, mode == LookAtYawOnly);
  Owner().SetRotation(Facing(direction, rotationOffset));
}

void CameraHidingBillboard::Describe(TypeBuilder<CameraHidingBillboard>& type) {
  type.Fields(FIELD(frontAxis), FIELD(onEventChange), FIELD(onEventChangeInverted), FIELD(onEventChangeTrue),
              FIELD(onEventChangeFalse));
  type.Properties(PROPERTY(State));
}

void CameraHidingBillboard::OnEnabled() {
  // Forces a report on each enabling, even if the state is the same as before.
  isReported_ = false;
  OnFrame();
}

void CameraHidingBillboard::OnFrame() {
  const Ref<Camera> camera = TargetCamera();
  if (!camera) return;
  // The front faces the camera when it points against the view direction; exactly sideways gives 0
  // and counts as not facing.
  const bool facing = glm::dot(camera->Owner().Forward(), frontAxis.ToVector3(Owner())) < 0;
  if (!std::exchange(isReported_, true) || facing != state_) Dispatch(facing);
}

void CameraHidingBillboard::SetState(bool facing) {
  if (facing != state_) Dispatch(facing);
}

void CameraHidingBillboard::Dispatch(bool facing) {
  // Stored before the events, so a handler reads the new state, and one that sets the same value
  // again causes no second dispatch.
  state_ = facing;
  // A handler that turned the state back has dispatched the new one in full; the rest of this one would contradict it.
  onEventChange.Raise(facing);
  if (state_ != facing) return;
  onEventChangeInverted.Raise(!facing);
  if (state_ != facing) return;
  (facing ? onEventChangeTrue : onEventChangeFalse).Raise();
}

}  // namespace veltora
