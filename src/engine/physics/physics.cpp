/*
 * Answers ray queries by handing them to the physics world when there is one, and tells which
 * object a hit or contact belongs to; without a world, every ray simply misses.
 */
#include "engine/physics/physics.h"

#include "engine/physics/colliders.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace veltora {

SceneObject& RaycastHit::Object() const { return body ? body->Owner() : collider->Owner(); }

SceneObject& Collision::Object() const { return body ? body->Owner() : collider->Owner(); }

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* world = PhysicsWorld::Find();
  if (!world) return std::nullopt;
  // With the last argument true, the cast keeps overwriting one entry, so the list holds at most
  // one hit.
  std::vector<RaycastHit> hits = world->Cast(ray, maxDistance, layerMask, triggers, true);
  if (hits.empty()) return std::nullopt;
  return std::move(hits.front());
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* world = PhysicsWorld::Find();
  return world ? world->Cast(ray, maxDistance, layerMask, triggers, false) : std::vector<RaycastHit>();
}

}  // namespace veltora
