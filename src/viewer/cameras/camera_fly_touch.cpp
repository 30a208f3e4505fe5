#include "viewer/cameras/camera_fly_touch.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/instantiate.h"

namespace veltora {
namespace {

/// Fingers that agree less than this pinch and twist.
constexpr float kPinchAgreement = -0.7f;
constexpr float kMarkerEasing = 0.3f;
const Vec2 kRightDragDegrees{180, 90};

/// Where the line of the ray crosses the level plane at `height`; the ray's origin when it runs parallel to it.
Vec3 CrossingAt(const Ray& ray, float height) {
  return std::abs(ray.direction.y) < 1e-6f ? ray.origin : ray.PointAt((height - ray.origin.y) / ray.direction.y);
}

}  // namespace

void CameraFlyTouch::Describe(TypeBuilder<CameraFlyTouch>& type) {
  type.Fields(FIELD(allow2fingerPan), FIELD(autoCamSpeed), FIELD(panRotateSpeed), FIELD(panRotateNormalizedSpeed),
              FIELD(verticalLimit), FIELD(velocityPanFactor), FIELD(groundLayer), FIELD(spawnPointPrefab),
              FIELD(allowMouseWheel), FIELD(mouseWheelSpeed), FIELD(invertMouseWheel));
  type.Properties(PROPERTY(Allow2fingerPan), PROPERTY(AutoCamSpeed));
  type.Operations(OPERATION(setStartPositionToCurrentPosition), OPERATION(RestoreStartPosition),
                  OPERATION(UpdateRotation), OPERATION(PanAndRotate), OPERATION(PanOnly), OPERATION(RotateOnly),
                  OPERATION(PanAndRotateNormalized));
}

void CameraFlyTouch::OnEnabled() {
  if (!std::exchange(isInit_, true)) {
    setStartPositionToCurrentPosition();
    LogInfo("Gesture recognizer {}", GestureRecognizer::kVersion);
  }
  previousPosition_ = Owner().Position();
  velocity_ = {};
  ListenToInput(TransformKinds::All, "[CameraFlyTouch] ");
}

void CameraFlyTouch::OnDisabled() {
  OnGestureCompleted();
  currentRotatePanSpeed_ = {};
}

void CameraFlyTouch::setStartPositionToCurrentPosition() {
  startPosition_ = Owner().Position();
  startRotation_ = Owner().Rotation();
}

void CameraFlyTouch::RestoreStartPosition() {
  if (!isInit_) return;
  Owner().SetPosition(startPosition_);
  Owner().SetRotation(startRotation_);
}

CameraFlyTouch::Ground CameraFlyTouch::GroundUnder(Vec2 viewportPoint) const {
  const Ray ray = Require<Camera>().ViewportPointToRay(viewportPoint);
  if (const std::optional<RaycastHit> hit = Raycast(ray, kInfinity, static_cast<std::uint32_t>(groundLayer))) {
    return {hit->point, hit->normal};
  }
  return {CrossingAt(ray, 0)};
}

void CameraFlyTouch::Move(Vec3 offset) {
  if (const Ref<CharacterController> body = Get<CharacterController>(); body && body->IsActiveAndEnabled()) {
    body->Move(offset);
  } else {
    Owner().Translate(offset, Space::World);
  }
}

void CameraFlyTouch::Anchor() {
  touchNumber_ = Touch().PointerCount();
  const Ground ground = GroundUnder(Touch().NormalizedScreenPosition());
  startPoint_ = ground.point;
  startNormal_ = ground.normal;
  if (marker_) return;
  marker_ = spawnPointPrefab ? Instantiate(spawnPointPrefab) : Ref<SceneObject>(CreatePrimitive(Primitive::Sphere));
  // A template kept in the scene is usually hidden; its copy shows.
  marker_->SetActive(true);
  marker_->SetPosition(startPoint_);
  marker_->SetRotation(FromToRotation(kUp, startNormal_));
}

void CameraFlyTouch::OnGestureStarted() { Anchor(); }

void CameraFlyTouch::OnGestureStep() {
  if (Touch().PointerCount() != touchNumber_) Anchor();
  Pan();
  if (touchNumber_ > 1 && (!allow2fingerPan || FingerAgreement() <= kPinchAgreement)) TwistAndPinch();
}

void CameraFlyTouch::OnGestureCompleted() {
  touchNumber_ = 0;
  if (marker_) std::exchange(marker_, nullptr)->Destroy();
  if (std::exchange(wasRightClicked_, false)) velocity_ = {};
}

float CameraFlyTouch::FingerAgreement() const {
  const Pointer &first = *Touch().ActivePointers().at(0), &second = *Touch().ActivePointers().at(1);
  return glm::dot(Normalized(first.position - first.previousPosition),
                  Normalized(second.position - second.previousPosition));
}

void CameraFlyTouch::Pan() {
  if (IsRightButtonDrag()) {
    wasRightClicked_ = true;
    Orbit(startPoint_, DragDelta() * kRightDragDegrees);
  } else if (touchNumber_ > 1) {
    if (allow2fingerPan && FingerAgreement() >= kPinchAgreement) UpdateRotation(DragDelta());
  } else if (std::exchange(wasRightClicked_, false)) {
    velocity_ = {};
  } else {
    const Ray ray = Require<Camera>().ViewportPointToRay(Touch().NormalizedScreenPosition());
    Move(startPoint_ - CrossingAt(ray, startPoint_.y));
  }
}

void CameraFlyTouch::UpdateRotation(Vec2 deltaPan) {
  if (autoCamSpeed) panRotateSpeed = SpeedFromFieldOfView();
  currentRotatePanSpeed_ = deltaPan;
  const Vec3 angles = Owner().LocalEuler();
  const Vec2 turn = deltaPan * panRotateSpeed;
  Owner().SetLocalEuler({verticalLimit.Clamp180(angles.x + turn.y), angles.y - turn.x, 0});
}

void CameraFlyTouch::Orbit(Vec3 pivot, Vec2 angles) {
  const Vec3 before = Owner().LocalEuler();
  const float pitch = verticalLimit.Clamp180(before.x + angles.y);
  const Vec3 arm = Owner().Position() - pivot;
  Move(FromAngleAxis(-angles.x, kUp) * FromAngleAxis(pitch - before.x, Owner().Right()) * arm - arm);
  Owner().SetLocalEuler({pitch, before.y - angles.x, 0});
  velocity_ = {};
}

void CameraFlyTouch::TwistAndPinch() {
  const Quat twist = FromAngleAxis(Touch().DeltaRotation(), kUp);
  const Vec3 arm = Owner().Position() - startPoint_;
  Move(startPoint_ + twist * arm - Owner().Position());
  Owner().Rotate(twist, Space::World);
  Move((Touch().DeltaScale() - 1) * (startPoint_ - Owner().Position()));
}

void CameraFlyTouch::OnWheel(float wheel, Vec2 position) {
  if (!allowMouseWheel) return;
  const Vec3 ground = GroundUnder(position / glm::max(Vec2(Slot<Screen>().Size()), 1.0f)).point;
  Move((invertMouseWheel ? -wheel : wheel) * mouseWheelSpeed * (ground - Owner().Position()));
}

void CameraFlyTouch::PanAndRotate(Vec2 speed) {
  // The middle of the view is where the camera's axis meets the picture, away from the screen's when it is framed.
  Orbit(GroundUnder(Require<Camera>().viewCentre).point, speed * Clock().Delta());
}

void CameraFlyTouch::OnFrame() {
  const float step = Clock().Delta();
  if (touchNumber_ != 0) {
    if (marker_) {
      marker_->SetPosition(Lerp(marker_->Position(), startPoint_, kMarkerEasing));
      marker_->SetRotation(FromToRotation(kUp, Normalized(Lerp(marker_->Up(), startNormal_, kMarkerEasing))));
    }
    if (IsRightButtonDrag()) return;
    if (step > 0) velocity_ = (Owner().Position() - previousPosition_) / step;
  } else {
    velocity_ *= velocityPanFactor;
    if (glm::length(velocity_) < kStopSpeed) velocity_ = {};
    Move(velocity_ * step);
    if (glm::length(currentRotatePanSpeed_) < kStopSpeed) {
      currentRotatePanSpeed_ = {};
    } else {
      UpdateRotation(currentRotatePanSpeed_ * velocityPanFactor);
    }
  }
  previousPosition_ = Owner().Position();
}

}  // namespace veltora
