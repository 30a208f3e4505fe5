/*
 * Moves a capsule through the physics world by sweeps instead of simulating it. `Move` first
 * pushes the capsule out of what it overlaps, lifts it by the upward motion and the step height,
 * slides it across, and then sweeps it down onto the ground. Hits are gathered on the way and
 * raised as signals only after position, velocity and flags are stored. A zero motion that changes
 * nothing is remembered in `rest_` and answered from there until `Holds` fails.
 */
#include "engine/physics/character_controller.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_world.h"

namespace veltora {
namespace {

constexpr int kSlides = 4;
constexpr float kShortest = 1e-5f;

}  // namespace

void CharacterController::Describe(TypeBuilder<CharacterController>& type) {
  type.Base<CapsuleCollider>();
  type.Fields(FIELD(slopeLimit), FIELD(stepOffset), FIELD(skinWidth));
  type.Operations(OPERATION_AS("Move", [](CharacterController& self, Vec3 motion) { self.Move(motion); }),
                  OPERATION(IsGrounded));
}

CollisionFlags CharacterController::Move(Vec3 motion) {
  SceneObject& object = Owner();
  if (!IsFinite(motion)) {
    LogError("A character cannot move by {}, {}, {}", motion.x, motion.y, motion.z);
    return CollisionFlags::None;
  }
  if (!IsActiveAndEnabled()) {
    LogError("A character that is not active and enabled cannot move");
    return CollisionFlags::None;
  }
  PhysicsWorld& world = PhysicsWorld::Get();
  const bool standing = motion == Vec3();
  const std::uint64_t revision = world.Revision();
  if (standing && rest_ && rest_->Holds(*this, object.Position(), revision)) {
    grounded_ = rest_->grounded;
    flags_ = rest_->flags;
    velocity_ = {};
    // Listeners may move it on, and so end the rest.
    for (const ControllerHit& hit : std::vector(rest_->hits)) {
      if (hit.collider) onControllerHit.Raise(hit);
    }
    return flags_;
  }
  rest_.reset();
  const float walkable = std::cos(Clamp(slopeLimit, 0.0f, 90.0f) * kDegreesToRadians);
  const float skin = std::max(skinWidth, 1e-4f);
  const float step = std::max(stepOffset, 0.0f);
  // Kept before `grounded_` is cleared, since only a character that stood on ground is pulled down
  // to a lower step.
  const bool wasGrounded = grounded_;
  const Vec3 start = object.Position();
  Vec3 position = start;
  std::vector<PhysicsWorld::SweepHit> hits;
  CollisionFlags flags = CollisionFlags::None;
  grounded_ = false;

  // A push may lead into another collider, so this is tried up to four times and ends early once a
  // push is negligible.
  for (int i = 0; i < kSlides; ++i) {
    const Vec3 push = world.Depenetration(*this, position);
    if (glm::length(push) < kShortest) break;
    position += push;
  }

  // Moves along `way` as far as it is free, sliding along what it meets; gives the last surface met.
  const auto slide = [&](Vec3 way, bool keepLevel) {
    std::optional<PhysicsWorld::SweepHit> last;
    for (int i = 0; i < kSlides && glm::length(way) > kShortest; ++i) {
      const std::optional<PhysicsWorld::SweepHit> hit = world.Sweep(*this, position, way);
      if (!hit) {
        position += way;
        break;
      }
      const float length = glm::length(way);
      const Vec3 direction = way / length;
      const float travel = std::max(0.0f, hit->distance - skin);
      position += direction * travel;
      hits.push_back(*hit);
      last = hit;
      Vec3 normal = hit->normal;
      // Sorted by the true normal, before a wall is levelled below. With a limit of 45 degrees
      // `walkable` is 0.707, so a y of 0.8 is Below, 0.5 is Sides and -0.8 is Above.
      flags = flags | (normal.y >= walkable   ? CollisionFlags::Below
                       : normal.y < -walkable ? CollisionFlags::Above
                                              : CollisionFlags::Sides);
      if (keepLevel && normal.y < walkable && Vec2(normal.x, normal.z) != Vec2()) {
        normal = Normalized(Vec3(normal.x, 0, normal.z));  // A wall is no ramp.
      }
      // What is left of the way loses its part into the surface: 0.6 along x against a normal of
      // (-0.707, 0, 0.707) becomes (0.3, 0, 0.3).
      way = direction * (length - travel);
      way -= normal * glm::dot(way, normal);
    }
    return last;
  };

  const Vec3 across(motion.x, 0, motion.z);
  const bool walking = glm::length(across) > kShortest;
  const float up = std::max(motion.y, 0.0f), down = std::max(-motion.y, 0.0f);
  const float lift = walking ? step : 0;

  // Up by the motion and the step, across, then down again as far as it went up, and a step further while walking on.
  const float before = position.y;
  if (up + lift > 0) {
    const std::optional<PhysicsWorld::SweepHit> ceiling = world.Sweep(*this, position, kUp * (up + lift));
    const float rise = ceiling ? std::max(0.0f, ceiling->distance - skin) : up + lift;
    position.y += rise;
    if (ceiling && rise < up) {
      flags = flags | CollisionFlags::Above;
      hits.push_back(*ceiling);
    }
  }
  // The rise due to the step alone, to be taken back on the way down; under a low ceiling it is
  // less than `lift`.
  const float lifted = std::max(0.0f, position.y - before - up);
  if (walking) slide(across, true);
  const float fall = lifted + down;
  const float snap = walking && wasGrounded ? step : 0;
  // With a step of 0.3, a skin of 0.02 and level walking on the ground, the sweep reaches 0.3 +
  // 0.3 + 0.04 = 0.64. A miss lowers by `fall` alone, so walking off a high ledge does not snap
  // down.
  const float reach = fall + snap + 2 * skin;
  if (const std::optional<PhysicsWorld::SweepHit> ground = world.Sweep(*this, position, -kUp * reach)) {
    position.y -= std::max(0.0f, ground->distance - skin);
    hits.push_back(*ground);
    if (ground->normal.y >= walkable) {
      grounded_ = true;
      flags = flags | CollisionFlags::Below;
    } else {
      flags = flags | CollisionFlags::Sides;
      slide(-kUp * std::max(0.0f, fall - ground->distance), false);  // Down a slope too steep to stand on.
    }
  } else {
    position.y -= fall;
  }

  object.SetPosition(position);
  const float delta = Clock().Delta();
  velocity_ = delta > 0 ? (position - start) / delta : Vec3();
  flags_ = flags;
  const float length = glm::length(motion);
  const Vec3 direction = length > 0 ? motion / length : Vec3();
  std::vector<ControllerHit> met;
  for (const PhysicsWorld::SweepHit& hit : hits) {
    if (hit.collider) met.push_back({hit.collider, hit.body, hit.point, hit.normal, direction, length});
  }
  if (standing && object.Position() == start && world.Revision() == revision) {
    rest_ = Rest{start, center, slopeLimit, skinWidth, revision, flags, grounded_, met};
  }
  // Raised last and from a local list: a listener may move the character again or destroy a
  // collider, which the test on `collider` catches.
  for (const ControllerHit& hit : met) {
    if (hit.collider) onControllerHit.Raise(hit);
  }
  return flags;
}

}  // namespace veltora
