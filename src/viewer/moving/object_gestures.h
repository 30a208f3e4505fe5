#pragma once

#include "engine/input/gestures/transform_gestures.h"
#include "engine/physics/rigid_body.h"

namespace veltora {

/// Slides its object in its own x-y plane by the moves of a transform gesture made with `touchNumberRequired` pointers.
class MoveObjectLocalSpace final : public Component {
 public:
  Vec3 speed{1, 1, 1};  ///< For each of the object's axes; z is unused.
  int touchNumberRequired = 1;
  Ref<TransformGestureBase> panGesture;  ///< The one on the same object unless authored.

  static void Describe(TypeBuilder<MoveObjectLocalSpace>& type);

 private:
  void OnEnabled() override;
  void OnMoved();
};

/// Drags the body of its object by its velocity, so that it still collides; gravity is off while it is dragged.
class MoveObjectsTS final : public Component {
 public:
  Ref<TransformGestureBase> panGesture;
  Ref<RigidBody> myBody;

  bool IsDragging() const { return isDragging_; }
  static void Describe(TypeBuilder<MoveObjectsTS>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnPhysicsStep() override;
  void OnGestureStarted();
  void OnMoved();
  void OnCompleted();

  Vec3 newPosition_;
  bool isDragging_ = false;
  bool isInit_ = false;
};

/// Turns its object about the axes of the camera through which the gesture is made: horizontal drags about its
/// vertical, vertical drags about its horizontal.
class RotateObjectCamLayerSpace final : public Component {
 public:
  Vec2 rotateSpeed{180, 180};  ///< Degrees for a drag across the whole screen.
  int touchNumberRequired = 1;
  Ref<TransformGestureBase> gesture;  ///< The one on the same object unless authored.
  Ref<TouchLayer> projectionLayer;    ///< Taken when a gesture starts.

  static void Describe(TypeBuilder<RotateObjectCamLayerSpace>& type);

 private:
  void OnEnabled() override;
  void OnGestureStarted();
  void OnMoved();
};

/// Turns its object by the twist of the gesture, about the gesture's plane normal.
class RotateObjectsTS final : public Component {
 public:
  Ref<TransformGestureBase> gesture;

  static void Describe(TypeBuilder<RotateObjectsTS>& type);

 private:
  void OnEnabled() override;
  void OnTwisted();
  bool isInit_ = false;
};

}  // namespace veltora
