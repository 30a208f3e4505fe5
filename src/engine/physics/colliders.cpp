/*
 * Builds the Bullet shapes of the 3D colliders, tests points against them and lists surface
 * triangles for navigation. A collider joins the physics world when it is enabled and leaves it
 * when disabled. Shapes are made with the object's scale already applied, and `Contains` brings a
 * point into that same scaled frame, measured from `center`, before it asks `ContainsLocal`.
 * Surface triangles instead start unscaled and are carried into world space by the object's
 * matrix.
 */
#include "engine/physics/colliders.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/type_builder.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/components/renderer.h"

namespace veltora {
namespace {

float Largest(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

/// A triangle mesh that owns its triangles.
class TriangleMeshShape final : public btBvhTriangleMeshShape {
 public:
  // The base shape keeps only a pointer to the triangles, so they are held here for as long as the
  // shape lives. Bases are built before members, so `triangles` still owns them when `get()` is
  // called.
  explicit TriangleMeshShape(std::unique_ptr<btTriangleMesh> triangles)
      : btBvhTriangleMeshShape(triangles.get(), true), triangles_(std::move(triangles)) {}

 private:
  std::unique_ptr<btTriangleMesh> triangles_;
};

/// Whether `toWorld` mirrors, which turns every triangle that it carries round.
bool Mirrors(const Mat4& toWorld) { return glm::determinant(glm::mat3(toWorld)) < 0; }

/// Adds a triangle in world space with its corners in the order that keeps its front where it is drawn, also under a
/// mirroring `toWorld`: the navigation mesh tells floors by the side that they face, and a mirrored floor would
/// otherwise face down, where nobody can walk on it.
void AddTriangle(const Mat4& toWorld, std::array<Vec3, 3> corners, std::vector<Vec3>& triangles) {
  if (Mirrors(toWorld)) std::swap(corners[1], corners[2]);
  for (const Vec3& corner : corners) triangles.push_back(TransformPoint(toWorld, corner));
}

void AddBoxTriangles(const Mat4& toWorld, Vec3 half, std::vector<Vec3>& triangles) {
  // Each face as four corners, clockwise seen from outside.
  static constexpr int kFaces[6][4][3] = {
      {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
      {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
      {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}}, {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}}};
  for (const auto& face : kFaces) {
    Vec3 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = Vec3(face[i][0], face[i][1], face[i][2]) * half;
    // Cut along the diagonal from corner 0 to corner 2. The order 0, 2, 1 makes the cross product
    // of the edges point outwards: for the top face with half sizes of 1, (2, 0, 2) x (2, 0, 0) =
    // (0, 4, 0).
    AddTriangle(toWorld, {corners[0], corners[2], corners[1]}, triangles);
    AddTriangle(toWorld, {corners[0], corners[3], corners[2]}, triangles);
  }
}

}  // namespace

void Collider::Describe(TypeBuilder<Collider>& type) { type.Fields(FIELD(isTrigger), FIELD(center)); }

void Collider::OnEnabled() { PhysicsWorld::Get().Add(*this); }

void Collider::OnDisabled() {
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Remove(*this);
}

void Collider::OnParentChanged() {
  // `AttachedBody` climbs the parents, so a new parent can mean another body.
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Regroup();
}

Ref<RigidBody> Collider::AttachedBody() const {
  // A trigger takes the body that `GetInParents` finds, without the test below; a solid collider
  // passes over bodies that are inactive or disabled and looks further up.
  if (isTrigger) return Owner().GetInParents<RigidBody>();
  for (const SceneObject* object = &Owner(); object; object = object->ParentOrNull()) {
    if (const Ref<RigidBody> body = object->Get<RigidBody>(); body && body->IsActiveAndEnabled()) return body;
  }
  return nullptr;
}

bool Collider::Contains(Vec3 worldPoint) const {
  // Undoing the object's transform also undoes its scale, so it is multiplied back: at scale 2, a
  // point 1.5 to the side is 0.75 locally and 1.5 again here.
  return ContainsLocal((Owner().PointToLocal(worldPoint) - center) * Owner().WorldScale());
}

// Spheres and capsules keep this empty default, so they add nothing to a navigation mesh.
void Collider::AddTriangles(std::vector<Vec3>&) const {}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
  type.Base<Collider>();
  type.Fields(FIELD(size));
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vec3 scale) const {
  const Vec3 half = glm::abs(size * scale) * 0.5f;
  // Written as a negation so that a NaN size is refused as well as a zero one.
  if (!(half.x > 0 && half.y > 0 && half.z > 0)) return nullptr;
  auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  // Bullet keeps a box's margin inside its half sizes, so a thin box needs a smaller one: a
  // thickness of 0.02 gives 0.01 instead of 0.04.
  shape->setMargin(std::min({0.04f, half.x, half.y, half.z}));
  return shape;
}

ShapeKey BoxCollider::Key() const { return {.values = {size.x, size.y, size.z}}; }

bool BoxCollider::ContainsLocal(Vec3 point) const {
  const Vec3 half = glm::abs(size * Owner().WorldScale()) * 0.5f;
  return glm::all(glm::lessThanEqual(glm::abs(point), half));
}

void BoxCollider::AddTriangles(std::vector<Vec3>& triangles) const {
  AddBoxTriangles(Owner().LocalToWorld() * glm::translate(Mat4(1), center), size * 0.5f, triangles);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
  type.Base<Collider>();
  type.Fields(FIELD(radius));
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vec3 scale) const {
  // A sphere stays round under uneven scale and takes the largest: radius 0.5 at (1, -3, 2) gives
  // 1.5.
  const float scaled = radius * Largest(scale);
  return scaled > 0 ? std::make_unique<btSphereShape>(scaled) : nullptr;
}

ShapeKey SphereCollider::Key() const { return {.values = {radius}}; }

bool SphereCollider::ContainsLocal(Vec3 point) const {
  return glm::length(point) <= radius * Largest(Owner().WorldScale());
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
  type.Base<Collider>();
  type.Fields(FIELD(radius), FIELD(height), FIELD(direction));
}

namespace {

/// The radius and the length of the straight part, scaled.
std::pair<float, float> CapsuleMeasures(float radius, float height, int axis, Vec3 scale) {
  Vec3 across = glm::abs(scale);
  const float along = across[axis];
  // Leaves only the two axes across the capsule to decide the radius. Radius 0.5 and height 2
  // along y at scale (1, 3, 2) give a radius of 1 and a straight part of 6 - 2 = 4; a height that
  // the two ends use up gives 0, a ball.
  across[axis] = 0;
  const float scaledRadius = radius * Largest(across);
  return {scaledRadius, std::max(0.0f, height * along - 2 * scaledRadius)};
}

}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vec3 scale) const {
  const auto [scaledRadius, straight] = CapsuleMeasures(radius, height, static_cast<int>(direction), scale);
  if (!(scaledRadius > 0)) return nullptr;
  switch (direction) {
    case Axis::X:
      return std::make_unique<btCapsuleShapeX>(scaledRadius, straight);
    case Axis::Z:
      return std::make_unique<btCapsuleShapeZ>(scaledRadius, straight);
    case Axis::Y:
      break;
  }
  // Bullet's capsule height counts the straight part alone, without the round ends.
  return std::make_unique<btCapsuleShape>(scaledRadius, straight);
}

ShapeKey CapsuleCollider::Key() const { return {.values = {radius, height, static_cast<float>(direction)}}; }

bool CapsuleCollider::ContainsLocal(Vec3 point) const {
  const int axis = static_cast<int>(direction);
  const auto [scaledRadius, straight] = CapsuleMeasures(radius, height, axis, Owner().WorldScale());
  Vec3 nearest{};
  nearest[axis] = Clamp(point[axis], -straight / 2, straight / 2);
  return glm::distance(point, nearest) <= scaledRadius;
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) {
  type.Base<Collider>();
  type.Fields(FIELD(sharedMesh), FIELD(convex));
}

void MeshCollider::OnEnabled() {
  if (!sharedMesh) {
    // Set before the base joins the world, and kept afterwards: a later change of the filter's
    // mesh is not followed.
    if (const Ref<MeshFilter> filter = Get<MeshFilter>()) sharedMesh = filter->sharedMesh;
  }
  Collider::OnEnabled();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(Vec3 scale) const {
  if (!sharedMesh) return nullptr;
  const MeshData& data = sharedMesh->Data();
  if (convex) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& point : data.positions)
      hull->addPoint(btVector3(point.x, point.y, point.z) * btVector3(scale.x, scale.y, scale.z), false);
    if (hull->getNumPoints() == 0) return nullptr;
    // The points were added without updating the bounds, so these are worked out once here.
    hull->recalcLocalAabb();
    return hull;
  }
  auto triangles = std::make_unique<btTriangleMesh>();
  const auto at = [&](std::uint32_t index) {
    const Vec3 point = data.positions.at(index) * scale;
    return btVector3(point.x, point.y, point.z);
  };
  // Rays meet front faces alone, so a mirroring scale turns each triangle round to keep its front outside, as drawn.
  const bool mirrored = scale.x * scale.y * scale.z < 0;
  for (std::size_t subMesh = 0; subMesh < data.subMeshes.size(); ++subMesh) {
    // Lines and points have no face for a ray to meet.
    if (data.TopologyOf(subMesh) != MeshTopology::Triangles) continue;
    const auto& list = data.subMeshes[subMesh];
    // Leftover indices that make no full triangle are skipped: 7 indices give 2 triangles.
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
      const btVector3 first = at(list[i]), second = at(list[i + 1]), third = at(list[i + 2]);
      mirrored ? triangles->addTriangle(first, third, second) : triangles->addTriangle(first, second, third);
    }
  }
  if (triangles->getNumTriangles() == 0) return nullptr;
  return std::make_unique<TriangleMeshShape>(std::move(triangles));
}

ShapeKey MeshCollider::Key() const {
  return {
      .values = {convex ? 1.0f : 0.0f}, .mesh = sharedMesh.Get(), .revision = sharedMesh ? sharedMesh->Revision() : 0};
}

bool MeshCollider::ContainsLocal(Vec3) const { return false; }

void MeshCollider::AddTriangles(std::vector<Vec3>& triangles) const {
  if (!sharedMesh) return;
  // Shifts by `center` first, within the object's axes, then applies the object's own transform.
  const Mat4 toWorld = Owner().LocalToWorld() * glm::translate(Mat4(1), center);
  const MeshData& data = sharedMesh->Data();
  for (std::size_t subMesh = 0; subMesh < data.subMeshes.size(); ++subMesh) {
    if (data.TopologyOf(subMesh) != MeshTopology::Triangles) continue;
    const auto& list = data.subMeshes[subMesh];
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
      AddTriangle(toWorld, {data.positions.at(list[i]), data.positions.at(list[i + 1]), data.positions.at(list[i + 2])},
                  triangles);
    }
  }
}

}  // namespace veltora
