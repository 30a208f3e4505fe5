#pragma once

#include <array>
#include <memory>

#include "engine/core/geometry.h"
#include "engine/scene/component.h"

class btCollisionShape;  // NOLINT(readability-identifier-naming): the physics library's own name

namespace veltora {

/// A flat shape in its object's x-y plane. 2D colliders only meet each other, and only to report triggers and contacts:
/// nothing in 2D is simulated, so they are moved by writing their objects' transforms.
class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;

  static void Describe(TypeBuilder<Collider2D>& type);

  // For the physics world.
  virtual std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const = 0;
  virtual std::array<float, 2> Key() const = 0;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 size{1};

  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  std::array<float, 2> Key() const override;
  static void Describe(TypeBuilder<BoxCollider2D>& type);
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;

  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  std::array<float, 2> Key() const override;
  static void Describe(TypeBuilder<CircleCollider2D>& type);
};

}  // namespace veltora
