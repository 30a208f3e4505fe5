#pragma once

#include <array>
#include <memory>

#include "engine/core/geometry.h"
#include "engine/scene/component.h"

class btCollisionShape;  // NOLINT(readability-identifier-naming): the physics library's own name

namespace veltora {

class Mesh;
class RigidBody;

/// Everything that decides a collider's shape, so that a change of any makes the shape anew.
struct ShapeKey {
  std::array<float, 4> values{};
  const void* mesh = nullptr;
  std::uint64_t revision = 0;

  bool operator==(const ShapeKey&) const = default;
};

/// A solid shape of its object. Without a `RigidBody` on the object or above it, it stands still wherever the object
/// is put; with one, it moves with that body. A trigger stops nothing and reports what comes and goes inside it.
/// Changes of its fields and of its object's pose are seen by the next ray or physics step.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;  ///< In the object's axes.

  /// The body that carries it, if any.
  Ref<RigidBody> AttachedBody() const;
  /// Whether a world point lies inside. A mesh that is not convex holds no point.
  bool Contains(Vec3 worldPoint) const;

  static void Describe(TypeBuilder<Collider>& type);

  // For the physics world.
  /// The shape in the object's axes with the object's scale applied, or null when it has no volume.
  virtual std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const = 0;
  virtual ShapeKey Key() const = 0;
  /// The triangles of its surface in world space, clockwise seen from outside, for the navigation mesh.
  virtual void AddTriangles(std::vector<Vec3>& triangles) const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnParentChanged() override;
  virtual bool ContainsLocal(Vec3 point) const = 0;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1};

  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  ShapeKey Key() const override;
  void AddTriangles(std::vector<Vec3>& triangles) const override;
  static void Describe(TypeBuilder<BoxCollider>& type);

 private:
  bool ContainsLocal(Vec3 point) const override;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  ShapeKey Key() const override;
  static void Describe(TypeBuilder<SphereCollider>& type);

 private:
  bool ContainsLocal(Vec3 point) const override;
};

/// A cylinder with round ends along one of the object's axes; `height` includes the ends.
class CapsuleCollider : public Collider {
 public:
  enum class Axis { X, Y, Z };

  float radius = 0.5f;
  float height = 2;
  Axis direction = Axis::Y;

  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  ShapeKey Key() const override;
  static void Describe(TypeBuilder<CapsuleCollider>& type);

 protected:
  bool ContainsLocal(Vec3 point) const override;
};

/// The triangles of a mesh; without `sharedMesh` it takes that of the object's `MeshFilter` when it is enabled.
/// It may carry a moving body only when it is `convex`, which wraps the mesh's points in their hull. Rays meet the
/// front faces of its triangles alone, those that are drawn, also under a mirroring scale: a ray passes out of a closed
/// mesh and through the back of a sheet.
class MeshCollider final : public Collider {
 public:
  Ref<Mesh> sharedMesh;
  bool convex = false;

  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  ShapeKey Key() const override;
  void AddTriangles(std::vector<Vec3>& triangles) const override;
  static void Describe(TypeBuilder<MeshCollider>& type);

 private:
  void OnEnabled() override;
  bool ContainsLocal(Vec3 point) const override;
};

}  // namespace veltora
