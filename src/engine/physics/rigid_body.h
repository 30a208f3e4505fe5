#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Lets the simulation move its object, with the colliders of the object and of its children (those below another
/// body excepted) as one solid. A kinematic body is moved by whoever writes its transform, and pushes others.
/// Writing the transform of a body that is not kinematic places it there.
class RigidBody final : public Component {
 public:
  float mass = 1;
  float drag = 0;  ///< Fraction of the speed lost each second.
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 AngularVelocity() const;  ///< Radians a second about each world axis.
  void SetAngularVelocity(Vec3 velocity);
  bool UseGravity() const { return useGravity; }
  void SetUseGravity(bool use);
  bool IsKinematic() const { return isKinematic; }
  void SetIsKinematic(bool kinematic);
  /// A force in newtons for the next step, or with `impulse` a change of momentum now.
  void AddForce(Vec3 force, bool impulse = false);

  static void Describe(TypeBuilder<RigidBody>& type);

 private:
  friend class PhysicsWorld;

  void OnEnabled() override;
  void OnDisabled() override;

  Vec3 velocity_, angularVelocity_;
};

}  // namespace veltora
