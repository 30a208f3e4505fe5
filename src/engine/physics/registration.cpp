/*
 * Makes the physics and navigation components known to the type registry, and fills the shared
 * `HitTests` slot with a ray test against colliders, so that whoever reads the slot gets scene
 * objects back rather than physics hits.
 */
#include "engine/physics/registration.h"

#include "engine/core/type_registry.h"
#include "engine/input/pointers/touch_layers.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace veltora {

void RegisterPhysics(TypeRegistry& types) {
  types.Add<Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, CharacterController, RigidBody>();
  types.Add<Collider2D, BoxCollider2D, CircleCollider2D>();
  types.Add<NavigationMesh, NavigationAgent>();
  // Captures nothing, so it stays valid after this call returns. A miss gives null.
  Slot<HitTests>().colliders = [](const Ray& ray, float distance, std::uint32_t layerMask) -> Ref<SceneObject> {
    const std::optional<RaycastHit> hit = Raycast(ray, distance, layerMask);
    return hit ? Ref<SceneObject>(hit->collider->Owner()) : nullptr;
  };
}

}  // namespace veltora
