#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/core/slots.h"

namespace veltora {

class Collider;
class RigidBody;
class SceneObject;

/// The layers that rays see unless told otherwise: all but layer 2, which is kept for what rays should pass through.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr std::uint32_t kAllLayers = ~0u;

/// Settings of the simulation. Reading or writing them does not bring the physics world into being: it exists only
/// once a collider, body or character has been enabled, so a scene without any pays nothing.
struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  /// While set, bodies stay where they are and no trigger or contact events come. Rays and characters still work.
  bool paused = false;
};

inline PhysicsSettings& Physics() { return Slot<PhysicsSettings>(); }

struct RaycastHit {
  Ref<Collider> collider;
  Ref<RigidBody> body;  ///< The body that carries the collider, if any.
  Vec3 point;
  Vec3 normal;
  float distance = 0;

  /// The body's object when there is a body, else the collider's.
  SceneObject& Object() const;
};

/// Whether rays and overlap tests see trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// The nearest collider along the ray, within `maxDistance`, on the layers of `layerMask`. Rays see every move made so
/// far in this frame and ignore a collider that they start inside.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                  std::uint32_t layerMask = kDefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::Ignore);
/// Every collider along the ray, in no particular order.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                   std::uint32_t layerMask = kDefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::Ignore);

}  // namespace veltora
