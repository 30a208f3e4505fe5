#include "viewer/cameras/camera_2d_touch.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"

namespace veltora {

void Camera2dTouch::Describe(TypeBuilder<Camera2dTouch>& type) {
  type.Fields(FIELD(enableRotate), FIELD(minTouchNumber), FIELD(orthographicSizeRange), FIELD(velocityPanFactor),
              FIELD(allowMouseWheel), FIELD(mouseWheelSpeed), FIELD(invertMouseWheel), FIELD(clampedPosition),
              FIELD(clampedExtend), FIELD(bouncePositionElasticity));
  type.Operations(OPERATION(UpdatePosition), OPERATION(UpdateRotation), OPERATION(UpdateZoom),
                  OPERATION(ProcessMouseWheel));
}

void Camera2dTouch::OnEnabled() {
  if (!clampedLocalRect_) {
    const Vec2 middle(Owner().LocalPosition());
    clampedLocalRect_ = Rect::FromCorners(middle - clampedExtend / 2.0f, middle + clampedExtend / 2.0f);
  }
  rotates_ = enableRotate;
  previousPosition_ = Owner().Position();
  velocity_ = {};
  ListenToInput(TransformKinds::All);
}

Vec2 Camera2dTouch::ViewSize() const {
  const Camera& camera = Require<Camera>();
  return Vec2(camera.Aspect(), 1) * (2 * camera.orthographicSize);
}

void Camera2dTouch::OnGestureStep() {
  LogInfo("HandlePanned");
  if (IsRightButtonDrag() || Touch().PointerCount() >= minTouchNumber) UpdatePosition(DragDelta());
  if (rotates_) {
    LogInfo("HandleRotated");
    UpdateRotation(Touch().DeltaRotation());
  }
  LogInfo("HandleScaled");
  UpdateZoom(2 - Touch().DeltaScale(), Touch().NormalizedScreenPosition() - 0.5f);
}

void Camera2dTouch::OnWheel(float wheel, Vec2 position) {
  if (allowMouseWheel) ProcessMouseWheel(invertMouseWheel ? -wheel : wheel, position, Vec2(Slot<Screen>().Size()));
}

void Camera2dTouch::UpdatePosition(Vec2 deltaNormalizedScreenPosition) {
  Owner().SetLocalPosition(Owner().LocalPosition() - Vec3(deltaNormalizedScreenPosition * ViewSize(), 0));
  // A pan that crosses the area ends any spring back that it interrupted, so a later one starts from rest.
  if (clampedPosition) ClampOffset();
}

void Camera2dTouch::UpdateRotation(float deltaRotation) {
  Owner().Rotate(FromAngleAxis(-deltaRotation, kForward), Space::World);
}

void Camera2dTouch::UpdateZoom(float deltaZoom, Vec2 zoomPoint) {
  const Vec3 offset = Owner().DirectionToWorld(Vec3(zoomPoint * ViewSize(), 0));
  float& size = Require<Camera>().orthographicSize;
  size = orthographicSizeRange.Clamp(size * deltaZoom);
  Owner().Translate(offset * (1 - deltaZoom), Space::World);
}

void Camera2dTouch::ProcessMouseWheel(float wheel, Vec2 pos, Vec2 screenSize) {
  UpdateZoom(1 + wheel * mouseWheelSpeed, pos / glm::max(screenSize, 1.0f) - 0.5f);
}

Vec3 Camera2dTouch::ClampOffset() {
  constexpr float kNegligible = 0.001f;
  if (!clampedLocalRect_) return {};
  const Rect area = *clampedLocalRect_;
  const Vec2 middle = (area.Min() + area.Max()) / 2.0f, half = ViewSize() / 2.0f;
  const Vec2 low = glm::min(area.Min() + half, middle), high = glm::max(area.Max() - half, middle);
  const Vec3 position = Owner().LocalPosition();
  Vec3 offset{};
  for (int axis = 0; axis < 2; ++axis) {
    offset[axis] = Clamp(position[axis], low[axis], high[axis]) - position[axis];
    if (std::abs(offset[axis]) < kNegligible) offset[axis] = bounceVelocity_[axis] = 0;
  }
  return offset;
}

bool Camera2dTouch::SpringBack() {
  const Vec3 offset = ClampOffset();
  if (offset == Vec3(0)) return false;
  const Vec3 position = Owner().LocalPosition();
  Owner().SetLocalPosition(
      SmoothDamp(position, position + offset, bounceVelocity_, bouncePositionElasticity, Clock().Delta()));
  return true;
}

void Camera2dTouch::OnFrame() {
  const float step = Clock().Delta();
  if (IsTouched()) {
    if (step > 0) velocity_ = (Owner().Position() - previousPosition_) / step;
  } else if (clampedPosition && SpringBack()) {
    velocity_ = {};
  } else if (velocity_ != Vec3(0)) {
    velocity_ *= velocityPanFactor;
    if (glm::length(velocity_) < kStopSpeed) velocity_ = {};
    Owner().Translate(velocity_ * step, Space::World);
  }
  previousPosition_ = Owner().Position();
}

}  // namespace veltora
