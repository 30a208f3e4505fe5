#pragma once

#include "engine/core/maths.h"
#include "engine/core/object.h"

namespace veltora {

class Collider;
class Collider2D;
class RigidBody;
class SceneObject;

/// One side's view of a contact between two solid colliders.
struct Collision {
  Ref<Collider> collider;  ///< The other collider.
  Ref<RigidBody> body;     ///< The other collider's body, if any.
  Vec3 point;
  Vec3 normal;  ///< From the other collider towards this one.
  Vec3 relativeVelocity;

  /// The other body's object when it has a body, else the other collider's.
  SceneObject& Object() const;
};

/// One side's view of a contact between two solid 2D colliders.
struct Collision2D {
  Ref<Collider2D> collider;  ///< The other collider.
  Vec2 point;
  Vec2 normal;
};

/// Implemented by components that want to hear of the colliders of their object, and of the colliders that its body
/// carries. Events are per pair of colliders: an object with two colliders enters a trigger twice. They come right
/// after each physics step, before anything else of the frame, and never while the simulation is paused. A collider
/// that is disabled, deactivated or destroyed leaves its pairs silently: no exit is reported for it.
class PhysicsEventHandler {
 public:
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

 protected:
  ~PhysicsEventHandler() = default;
};

}  // namespace veltora
