/*
 * Builds Bullet shapes for flat colliders by giving them one shared thickness, and has them join
 * and leave the physics world as they are enabled and disabled.
 */
#include "engine/physics/colliders_2d.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/type_builder.h"
#include "engine/physics/physics_world.h"

namespace veltora {
namespace {

/// The depth that stands in for none, so that flat shapes can meet.
constexpr float kHalfDepth = 0.5f;

}  // namespace

void Collider2D::Describe(TypeBuilder<Collider2D>& type) { type.Fields(FIELD(isTrigger), FIELD(offset)); }

void Collider2D::OnEnabled() { PhysicsWorld::Get().Add(*this); }

void Collider2D::OnDisabled() {
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Remove(*this);
}

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& type) {
  type.Base<Collider2D>();
  type.Fields(FIELD(size));
}

std::unique_ptr<btCollisionShape> BoxCollider2D::MakeShape(Vec3 scale) const {
  // Only x and y of the scale count, and `abs` lets a mirrored object keep a valid size.
  const Vec2 half = glm::abs(size * Vec2(scale)) * 0.5f;
  if (!(half.x > 0 && half.y > 0)) return nullptr;
  auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, kHalfDepth));
  // Shrinks with a small box, as the margin lies within its half sizes.
  shape->setMargin(std::min({0.01f, half.x, half.y}));
  return shape;
}

std::array<float, 2> BoxCollider2D::Key() const { return {size.x, size.y}; }

void CircleCollider2D::Describe(TypeBuilder<CircleCollider2D>& type) {
  type.Base<Collider2D>();
  type.Fields(FIELD(radius));
}

std::unique_ptr<btCollisionShape> CircleCollider2D::MakeShape(Vec3 scale) const {
  // A circle stays round under uneven scale: radius 0.5 at (2, -3) gives 1.5.
  const float scaled = radius * std::max(std::abs(scale.x), std::abs(scale.y));
  if (!(scaled > 0)) return nullptr;
  // The cylinder stands along z, so its round section lies in the x-y plane.
  return std::make_unique<btCylinderShapeZ>(btVector3(scaled, scaled, kHalfDepth));
}

std::array<float, 2> CircleCollider2D::Key() const { return {radius, 0}; }

}  // namespace veltora
