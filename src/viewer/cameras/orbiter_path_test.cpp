#include "viewer/cameras/orbiter_path_test.h"

#include "engine/core/type_builder.h"
#include "engine/input/pointers/gesture_recognizer.h"
#include "engine/render/components/camera.h"

namespace veltora {
namespace {

struct LinkedOrbiters {
  Ref<OrbiterPathTest> currentOrbiter;
  Signal<Vec3> OnOrbiterMove;
};

Vec3 Level(Vec3 direction) { return Normalized(Vec3(direction.x, 0, direction.z)); }

}  // namespace

void NomalizedVector3::Describe(TypeBuilder<NomalizedVector3>& type) { type.Fields(FIELD(x), FIELD(y), FIELD(z)); }

void OrbiterLimitShape::Describe(TypeBuilder<OrbiterLimitShape>& type) {
  type.Fields(FIELD(sizeMin), FIELD(sizeMax), FIELD(horizontalLimit), FIELD(verticalLimit), FIELD(distanceLimit));
}

void OrbiterPathTest::Describe(TypeBuilder<OrbiterPathTest>& type) {
  type.Fields(FIELD(inverseRotateAndMove), FIELD(panSpeed), FIELD(invertXAxis), FIELD(invertYAxis),
              FIELD(velocityPanFactor), FIELD(allowMouseWheel), FIELD(mouseSpeed), FIELD(invertMouseWheel),
              FIELD(target), FIELD(allowCenterMove), FIELD(moveTargetProjectPlane), FIELD(clampTargetMove),
              FIELD(moveTargetExtend), FIELD(continusXAxis), FIELD(shape), FIELD(currentPosition),
              FIELD(restorePositionOnEnable), FIELD(linkOrbiters), FIELD(targetCustom));
  type.Properties(PROPERTY(LinkOrbiters));
  type.Operations(OPERATION(setStartPositionToCurrentPosition), OPERATION(RestoreStartPosition),
                  OPERATION(SetPosition));
}

void OrbiterPathTest::OnEnabled() {
  if (!target) LogError("[OrbiterPathTest] {} has no target to orbit", Name());
  if (!startTargetPosition_ && target) {
    startPosition_ = currentPosition;
    startTargetPosition_ = target->Position();
  }
  ListenToInput(TransformKinds::Translation | TransformKinds::Scaling, "[OrbiterPathTest] ");
  Listen(Slot<LinkedOrbiters>().OnOrbiterMove, [this](Vec3 position) {
    if (linkOrbiters) currentPosition = position;
  });
  if (restorePositionOnEnable) RestoreStartPosition();
}

void OrbiterPathTest::RestoreStartPosition() {
  if (!startTargetPosition_ || !target) return;
  currentPosition = startPosition_;
  target->SetPosition(*startTargetPosition_);
}

void OrbiterPathTest::SetStart(Vec3 place) {
  startPosition_ = currentPosition;
  startTargetPosition_ = place;
  if (target) target->SetPosition(place);
}

void OrbiterPathTest::OnFrame() {
  if (!target) return;
  Vec3& at = currentPosition;
  at = {continusXAxis ? shape.horizontalLimit.Repeat(at.x) : shape.horizontalLimit.Clamp(at.x),
        shape.verticalLimit.Clamp(at.y), Clamp01(at.z)};
  const Vec2 angles = Vec2(at) * kPi;
  const Vec3 direction(std::cos(angles.x) * std::cos(angles.y), std::sin(angles.y),
                       std::sin(angles.x) * std::cos(angles.y));
  const Vec3 radii = Lerp(shape.sizeMin.ToVector() * shape.distanceLimit.min,
                          shape.sizeMax.ToVector() * shape.distanceLimit.max, at.z);
  Owner().SetPosition(target->Position() + direction * radii);
  Owner().LookAt(target->Position());

  if (IsTouched()) return;
  if (glm::length(currentPanSpeed_) < kStopSpeed) {
    currentPanSpeed_ = {};
    return;
  }
  at += Vec3(currentPanSpeed_ * Clock().Delta(), 0);
  currentPanSpeed_ *= velocityPanFactor;
  Broadcast();
}

void OrbiterPathTest::OnGestureStarted() {
  isRightClick_ = false;
  currentPanSpeed_ = {};
  if (linkOrbiters) Slot<LinkedOrbiters>().currentOrbiter = this;
}

void OrbiterPathTest::OnGestureStep() {
  const PointerList& pointers = Touch().ActivePointers();
  if (pointers.empty() || pointers.size() > 2) return;
  // Once the right button alone has steered a drag, the rest of it, up to the frame of the release, goes the same way.
  if (pointers.front()->buttons == ButtonState::SecondHeld) isRightClick_ = true;
  const Vec2 drag = DragDelta();
  const bool isOtherDrag = pointers.size() == 2 || isRightClick_;
  if (isOtherDrag == inverseRotateAndMove) {
    Orbit(drag);
  } else if (allowCenterMove) {
    MoveTarget(drag);
  }
  const float distance = shape.distanceLimit.Lerp(currentPosition.z) * (2 - Touch().DeltaScale());
  currentPosition.z = shape.distanceLimit.InverseLerp(distance);
  Broadcast();
}

void OrbiterPathTest::OnWheel(float wheel, Vec2) {
  if (!allowMouseWheel) return;
  currentPosition.z += (invertMouseWheel ? -wheel : wheel) * mouseSpeed;
  Broadcast();
}

void OrbiterPathTest::Orbit(Vec2 drag) {
  const Vec2 turn = drag * panSpeed * Vec2(invertXAxis ? -1 : 1, invertYAxis ? -1 : 1);
  if (Clock().Delta() > 0) currentPanSpeed_ = turn / Clock().Delta();
  currentPosition += Vec3(turn, 0);
}

void OrbiterPathTest::MoveTarget(Vec2 drag) {
  if (!target || !startTargetPosition_) return;
  const Vec3 back = -Owner().Forward();
  const Vec3 normal = moveTargetProjectPlane == ProjectionPlane::WorldXZ                ? kUp
                      : moveTargetProjectPlane == ProjectionPlane::CameraForwardWorldUp ? Level(back)
                                                                                        : back;
  // The target lies on the camera's axis, which meets the picture at the view's centre: the middle of the screen
  // unless the view is framed in a part of it.
  const Camera& camera = Require<Camera>();
  const Ray ray = camera.ViewportPointToRay(camera.viewCentre - drag);
  const float distance = Plane::Through(target->Position(), normal).Intersect(ray).value_or(0);
  if (distance <= 0) return;
  Vec3 place = ray.PointAt(distance);
  for (int axis = 0; clampTargetMove && axis < 3; ++axis) {
    const float start = startTargetPosition_.value()[axis];
    place[axis] = Clamp(place[axis], start - moveTargetExtend[axis], start + moveTargetExtend[axis]);
  }
  target->SetPosition(place);
}

void OrbiterPathTest::Broadcast() {
  LinkedOrbiters& linked = Slot<LinkedOrbiters>();
  if (linkOrbiters && linked.currentOrbiter == this) linked.OnOrbiterMove.Raise(currentPosition);
}

void OrbiterPathTest::SetPosition(const Ref<SceneObject>& place) {
  if (!place || !target) return LogError("[SetPosition] A target and a place are needed");
  LogInfo("[SetPosition] {}", place->name);
  const Vec3 view = target->Position() - place->Position();
  float horizontal = SignedAngle(Level(view), -kRight, kUp) / 180;
  if (std::abs(horizontal - currentPosition.x) > 1) horizontal -= 2 * Sign(horizontal - currentPosition.x);
  currentPosition = {horizontal, Angle(Level(view), view) / 180, shape.distanceLimit.InverseLerp(glm::length(view))};
  LogInfo("SetPosition : {} / {} / {}", currentPosition.x, currentPosition.y, currentPosition.z);
}

}  // namespace veltora
