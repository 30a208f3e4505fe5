#pragma once

#include <optional>
#include <vector>

#include "engine/core/signal.h"
#include "engine/physics/colliders.h"

namespace veltora {

/// What a character ran into during a move.
struct ControllerHit {
  Ref<Collider> collider;
  Ref<RigidBody> body;
  Vec3 point;
  Vec3 normal;
  Vec3 moveDirection;  ///< Of the whole move, of unit length.
  float moveLength = 0;
};

enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}

/// An upright capsule that moves only when told to, sliding along walls, climbing steps up to `stepOffset` and slopes
/// up to `slopeLimit`, and stepping down as far again. It is a solid collider for rays and triggers. Writing its
/// object's transform places it there at once: each move starts from where the object is.
class CharacterController final : public CapsuleCollider {
 public:
  float slopeLimit = 45;  ///< Degrees.
  float stepOffset = 0.3f;
  float skinWidth = 0.02f;
  Signal<ControllerHit> onControllerHit;

  /// Moves as far as the way is free, and says which sides it touched.
  CollisionFlags Move(Vec3 motion);
  /// Whether the last move, even one of zero length, ended on the ground.
  bool IsGrounded() const { return grounded_; }
  /// The last move's displacement over the frame's length; zero in a frame of zero length.
  Vec3 Velocity() const { return velocity_; }
  CollisionFlags Flags() const { return flags_; }

  static void Describe(TypeBuilder<CharacterController>& type);

 private:
  /// A move of zero length that left the character where it stood, and what it met: while the world and the
  /// character's settings stay, another such move from there meets the same, and is not worked out again.
  struct Rest {
    Vec3 position, center;
    float slopeLimit = 0, skinWidth = 0;
    std::uint64_t worldRevision = 0;
    CollisionFlags flags = CollisionFlags::None;
    bool grounded = false;
    std::vector<ControllerHit> hits;

    bool Holds(const CharacterController& character, Vec3 at, std::uint64_t revision) const {
      return position == at && center == character.center && slopeLimit == character.slopeLimit &&
             skinWidth == character.skinWidth && worldRevision == revision;
    }
  };

  Vec3 velocity_;
  CollisionFlags flags_ = CollisionFlags::None;
  bool grounded_ = false;
  std::optional<Rest> rest_;
};

}  // namespace veltora
