/*
 * Keeps a body's settings and last set velocities in the component, and passes changes on to the
 * physics world while the body is active and enabled. Enabling adds it to the world and disabling
 * takes it out; in between, velocities are read from the simulation.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/type_builder.h"
#include "engine/physics/physics_world.h"

namespace veltora {
namespace {

// Uses `Find`, so reading or setting a value never makes a world. Null sends callers to the stored
// values.
PhysicsWorld* WorldOf(const RigidBody& body) { return body.IsActiveAndEnabled() ? PhysicsWorld::Find() : nullptr; }

}  // namespace

void RigidBody::Describe(TypeBuilder<RigidBody>& type) {
  type.Fields(FIELD(mass), FIELD(drag), FIELD(angularDrag), FIELD(useGravity), FIELD(isKinematic),
              FIELD(freezeRotation));
  type.Properties(PROPERTY(Velocity), PROPERTY(AngularVelocity), PROPERTY(UseGravity), PROPERTY(IsKinematic));
  // `impulse` keeps its default of false here, so content can only apply a force.
  type.Operations(OPERATION_AS("AddForce", [](RigidBody& self, Vec3 force) { self.AddForce(force); }));
}

void RigidBody::OnEnabled() { PhysicsWorld::Get().Add(*this); }

void RigidBody::OnDisabled() {
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Remove(*this);
}

Vec3 RigidBody::Velocity() const {
  const PhysicsWorld* world = WorldOf(*this);
  return world ? world->Velocity(*this, false) : velocity_;
}

void RigidBody::SetVelocity(Vec3 velocity) {
  if (!IsFinite(velocity)) return LogError("A body's velocity must be finite");
  // Stored even without a world: after setting (0, 3, 0) on a disabled body, `Velocity` returns
  // (0, 3, 0).
  velocity_ = velocity;
  if (PhysicsWorld* world = WorldOf(*this)) world->SetVelocity(*this, velocity, false);
}

Vec3 RigidBody::AngularVelocity() const {
  const PhysicsWorld* world = WorldOf(*this);
  return world ? world->Velocity(*this, true) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
  if (!IsFinite(velocity)) return LogError("A body's angular velocity must be finite");
  angularVelocity_ = velocity;
  if (PhysicsWorld* world = WorldOf(*this)) world->SetVelocity(*this, velocity, true);
}

void RigidBody::SetUseGravity(bool use) {
  // Must come before `RefreshBody`, which is handed only the body.
  useGravity = use;
  if (PhysicsWorld* world = WorldOf(*this)) world->RefreshBody(*this);
}

void RigidBody::SetIsKinematic(bool kinematic) {
  isKinematic = kinematic;
  if (PhysicsWorld* world = WorldOf(*this)) world->RefreshBody(*this);
}

void RigidBody::AddForce(Vec3 force, bool impulse) {
  if (!IsFinite(force)) return LogError("A force must be finite");
  // Without a world the force is dropped, not kept for later.
  if (PhysicsWorld* world = WorldOf(*this)) world->AddForce(*this, force, impulse);
}

}  // namespace veltora
