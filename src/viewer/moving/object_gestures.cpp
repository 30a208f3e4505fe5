/*
 * Four components that turn the events of a touch gesture into motion of their object. Each one
 * looks for its gesture when it is enabled, listens to it and acts in the handlers. Three of them
 * write the object's transform straight from an event; MoveObjectsTS only notes a goal position
 * there, and its physics step turns the goal into a velocity for the body.
 */
#include "viewer/moving/object_gestures.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/input/pointers/touch_layers.h"

namespace veltora {
namespace {

/// What is left of a dragged body's speed when it is let go.
constexpr float kReleaseSpeed = 0.1f;

// An authored reference wins; an empty one is looked up on the component's object and written back
// to the field. The result is null when there is none, which callers test.
template <class T>
Ref<T> Own(Ref<T>& field, const Component& self) {
  if (!field) field = self.Get<T>();
  return field;
}

}  // namespace

void MoveObjectLocalSpace::Describe(TypeBuilder<MoveObjectLocalSpace>& type) {
  type.Fields(FIELD(speed), FIELD(touchNumberRequired), FIELD(panGesture));
}

void MoveObjectLocalSpace::OnEnabled() {
  if (!Own(panGesture, *this)) return;
  // A gesture of the wrong kind is only reported; it is listened to all the same.
  if (!panGesture->Recognises(TransformKinds::Translation))
    LogError("[CameraFlyTouch] The gesture is not set to transform, scale or rotate");
  Listen(panGesture->onTransformed, &MoveObjectLocalSpace::OnMoved);
}

void MoveObjectLocalSpace::OnMoved() {
  if (panGesture->PointerCount() != touchNumberRequired) return;
  // The move is turned into the object's axes before it is scaled, and its depth is dropped. With
  // speed (2, 1, 1), a local move of (0.1, 0.3, 0.5) shifts the object by (0.2, 0.3, 0).
  const Vec3 local = TransformVector(Owner().WorldToLocal(), panGesture->DeltaPosition());
  Owner().Translate(Vec3(local.x * speed.x, local.y * speed.y, 0), Space::Local);
}

void MoveObjectsTS::Describe(TypeBuilder<MoveObjectsTS>& type) { type.Fields(FIELD(panGesture), FIELD(myBody)); }

void MoveObjectsTS::OnEnabled() {
  // The lookups and their errors come once, the listening below at every enabling.
  if (!std::exchange(isInit_, true)) {
    if (!Own(panGesture, *this)) LogError("Error PanGesture not found");
    if (panGesture && !panGesture->Recognises(TransformKinds::Translation))
      LogError("[CameraFlyTouch] The gesture is not set to transform");
    if (!Own(myBody, *this)) LogError("Error Rigidbody not found");
  }
  if (!panGesture) return;
  Listen(panGesture->onStarted, &MoveObjectsTS::OnGestureStarted);
  Listen(panGesture->onTransformed, &MoveObjectsTS::OnMoved);
  Listen(panGesture->onCompleted, &MoveObjectsTS::OnCompleted);
}

void MoveObjectsTS::OnDisabled() {
  // Otherwise the body would float for good.
  if (isDragging_) OnCompleted();
}

void MoveObjectsTS::OnGestureStarted() {
  if (myBody) myBody->SetUseGravity(false);
  isDragging_ = true;
  // The goal starts where the object is, so a physics step before the first move gives no
  // velocity.
  newPosition_ = Owner().Position();
}

void MoveObjectsTS::OnMoved() {
  // The goal is measured from the present position, so it does not pile up when the body is held
  // back by an obstacle.
  newPosition_ = Owner().Position() + panGesture->DeltaPosition();
  if (myBody) myBody->SetAngularVelocity({});
}

void MoveObjectsTS::OnPhysicsStep() {
  const float step = Clock().Delta();
  if (!isDragging_ || !myBody || !(step > 0)) return;
  // The velocity that reaches the goal in one step: 0.1 units away with a step of 0.02 s gives 5
  // units a second. A step of 0 was turned away above, as it would divide by zero.
  myBody->SetVelocity((newPosition_ - Owner().Position()) / step);
}

void MoveObjectsTS::OnCompleted() {
  isDragging_ = false;
  newPosition_ = Owner().Position();
  if (!myBody) return;
  myBody->SetUseGravity(true);
  myBody->SetVelocity(myBody->Velocity() * kReleaseSpeed);
  myBody->SetAngularVelocity({});
}

void RotateObjectCamLayerSpace::Describe(TypeBuilder<RotateObjectCamLayerSpace>& type) {
  type.Fields(FIELD(rotateSpeed), FIELD(touchNumberRequired), FIELD(gesture), FIELD(projectionLayer));
}

void RotateObjectCamLayerSpace::OnEnabled() {
  if (!gesture) {
    gesture = Get<TransformGestureBase>();
    if (gesture && !gesture->Recognises(TransformKinds::Translation))
      LogError("[RotateObjectCamLayerSpace] Touch gesture is not Translation");
  }
  if (!gesture) return;
  Listen(gesture->onStarted, &RotateObjectCamLayerSpace::OnGestureStarted);
  Listen(gesture->onTransformed, &RotateObjectCamLayerSpace::OnMoved);
}

// The layer stays the same until the next gesture starts, so the axes come from one view
// throughout a drag.
void RotateObjectCamLayerSpace::OnGestureStarted() { projectionLayer = gesture->Hit().layer; }

void RotateObjectCamLayerSpace::OnMoved() {
  if (gesture->PointerCount() != touchNumberRequired || !projectionLayer) return;
  const Vec2 delta = gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition();
  const SceneObject& view = projectionLayer->Owner();
  const Quat around = FromAngleAxis(rotateSpeed.x * -delta.x, view.Up());
  const Quat over = FromAngleAxis(delta.y * rotateSpeed.y, view.Right());
  // Both turns are about world axes and so stand left of the present rotation. A drag to the right
  // over a quarter of the screen turns by 0.25 * -180 = -45 degrees about the view's up axis.
  Owner().SetRotation(around * over * Owner().Rotation());
}

void RotateObjectsTS::Describe(TypeBuilder<RotateObjectsTS>& type) { type.Fields(FIELD(gesture)); }

void RotateObjectsTS::OnEnabled() {
  if (!std::exchange(isInit_, true)) {
    if (!Own(gesture, *this)) LogError("Error Gesture not found");
    if (gesture && !gesture->Recognises(TransformKinds::Rotation))
      LogError("[CameraFlyTouch] The gesture is not set to rotate");
  }
  if (gesture) Listen(gesture->onTransformed, &RotateObjectsTS::OnTwisted);
}

void RotateObjectsTS::OnTwisted() {
  // The turn is made in local space, so the normal has to be brought there first.
  Owner().Rotate(FromAngleAxis(gesture->DeltaRotation(), Owner().DirectionToLocal(gesture->PlaneNormal())),
                 Space::Local);
}

}  // namespace veltora
