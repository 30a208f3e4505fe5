#pragma once

#include <memory>
#include <optional>

#include "engine/physics/physics.h"
#include "engine/physics/physics_events.h"

class btCollisionObject;  // NOLINT(readability-identifier-naming): the physics library's own names
class btConvexShape;      // NOLINT(readability-identifier-naming)

namespace veltora {

class CharacterController;
class Collider2D;

/// The simulation behind the physics components: made when the first of them is enabled, and stepped in the physics
/// phase of each frame from then on. Only this layer uses it.
class PhysicsWorld final : public Object {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  /// Makes the world when there is none.
  static PhysicsWorld& Get() { return Slot<PhysicsWorld>(); }
  /// Null while nothing has needed a world.
  static PhysicsWorld* Find() { return FindSlot<PhysicsWorld>(); }

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(RigidBody& body);
  void Remove(RigidBody& body);
  void Add(Collider2D& collider);
  void Remove(Collider2D& collider);

  /// A collider may have a new body to carry it: its object, or one above, has a new parent.
  void Regroup();
  /// Brings the simulation in line with every transform and field. Queries call it first.
  void Sync();
  /// Differs whenever something that queries meet may have changed since it was last read: a collider or body was
  /// added, removed, moved, reshaped or made a trigger or a solid, or the simulation moved a body. Syncs first.
  std::uint64_t Revision();

  std::vector<RaycastHit> Cast(const Ray& ray, float maxDistance, std::uint32_t layerMask, QueryTriggers triggers,
                               bool nearestOnly);

  struct SweepHit {
    float distance = 0;
    Vec3 point, normal;
    Ref<Collider> collider;
    Ref<RigidBody> body;
  };
  /// The first solid collider other than the character's that its capsule meets on the way from `from` by `motion`.
  /// Surfaces that the motion leaves behind are passed through.
  std::optional<SweepHit> Sweep(const CharacterController& character, Vec3 from, Vec3 motion);
  /// How far to push the character standing at `at` to get it out of the solids that it overlaps.
  Vec3 Depenetration(const CharacterController& character, Vec3 at);

  // For the rigid body component.
  Vec3 Velocity(const RigidBody& body, bool angular) const;
  void SetVelocity(const RigidBody& body, Vec3 velocity, bool angular);
  void AddForce(const RigidBody& body, Vec3 force, bool impulse);
  void RefreshBody(const RigidBody& body);

 private:
  void Step();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace veltora
