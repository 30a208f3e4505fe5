/*
 * Keeps each object's world matrix and rotation as a cache worked out on demand from the local
 * position, rotation and scale. A setter that takes a new value marks the object and what lies
 * below it stale, and the first read of a world value refreshes it, ancestors first. World-space
 * setters convert into the parent's space and end in the local setters, so the refusal of bad
 * values and the change marks happen there.
 */
#include <atomic>

#include "engine/core/picture_changes.h"
#include "engine/scene/scene_object.h"

namespace veltora {
namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): one interface for the process
std::atomic<bool (*)(const SceneObject&)> overlayOnlyTest{nullptr};

}  // namespace

void SetOverlayOnlyTest(bool (*showsOnlyOnOverlays)(const SceneObject&)) {
  overlayOnlyTest.store(showsOnlyOnOverlays, std::memory_order_relaxed);
}

void MarkObjectChanged(const SceneObject& object) {
  // An object outside any scene, such as a copy being made, shows nowhere yet; joining one marks it.
  if (!object.GetScene()) return;
  // Loaded once, so that the null test and the call use the same pointer even if the test is
  // replaced in between.
  const auto showsOnlyOnOverlays = overlayOnlyTest.load(std::memory_order_relaxed);
  if (showsOnlyOnOverlays && showsOnlyOnOverlays(object)) {
    MarkInterfaceChanged();
  } else {
    MarkPictureChanged();
  }
}

bool SceneObject::AcceptsValue(bool isFinite) const {
  if (!isFinite) LogError("{}: a transform value that is not a finite number was ignored", ObjectPath());
  return isFinite;
}

// Watchers hear `OnLocalPositionChanged`, from the nested call, before `OnLocalPositionSet`.
void SceneObject::SetLocalPosition(Vec3 position) {
  if (position == position_) return;
  DriveLocalPosition(position);
  for (TransformWatcher* watcher : watchers_) watcher->OnLocalPositionSet();
}

void SceneObject::DriveLocalPosition(Vec3 position) {
  if (position == position_ || !AcceptsValue(IsFinite(position))) return;
  position_ = position;
  InvalidateWorld();
  for (TransformWatcher* watcher : watchers_) watcher->OnLocalPositionChanged();
}

void SceneObject::SetLocalRotation(Quat rotation) {
  // One infinite or NaN part makes the sum of squares non-finite, so a single test covers all
  // four.
  if (rotation == rotation_ || !AcceptsValue(std::isfinite(glm::dot(rotation, rotation)))) return;
  rotation_ = Normalized(rotation);
  InvalidateWorld();
}

void SceneObject::SetLocalScale(Vec3 scale) {
  if (scale == scale_ || !AcceptsValue(IsFinite(scale))) return;
  scale_ = scale;
  InvalidateWorld();
}

Quat SceneObject::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vec3 SceneObject::WorldScale() const {
  if (!ParentOrNull()) return scale_;
  // Taking the world rotation out of the matrix leaves the stretch on the diagonal: scale 2 below
  // an unrotated parent of scale 3 gives 6. Reading the diagonal rather than column lengths keeps
  // the sign of a mirrored axis.
  const Mat3 stretch = glm::mat3_cast(glm::conjugate(Rotation())) * Mat3(LocalToWorld());
  return {stretch[0][0], stretch[1][1], stretch[2][2]};
}

void SceneObject::SetPosition(Vec3 position) {
  SetLocalPosition(ParentOrNull() ? parent_->PointToLocal(position) : position);
}

void SceneObject::SetRotation(Quat rotation) {
  SetLocalRotation(ParentOrNull() ? glm::conjugate(parent_->Rotation()) * rotation : rotation);
}

void SceneObject::Translate(Vec3 offset, Space space) {
  SetPosition(Position() + (space == Space::Local ? DirectionToWorld(offset) : offset));
}

void SceneObject::Rotate(Quat rotation, Space space) {
  if (space == Space::Local) {
    SetLocalRotation(rotation_ * rotation);
  } else {
    SetRotation(rotation * Rotation());
  }
}

void SceneObject::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat turn = FromAngleAxis(degrees, axis);
  SetPosition(point + turn * (Position() - point));
  Rotate(turn, Space::World);
}

void SceneObject::LookAt(Vec3 point, Vec3 up) {
  const Vec3 direction = Normalized(point - Position());
  if (direction != Vec3{}) SetRotation(LookRotation(direction, up));
}

const Mat4& SceneObject::LocalToWorld() const {
  UpdateWorld();
  return world_;
}

Mat4 SceneObject::WorldToLocal() const {
  Vec3 shrink;
  for (int axis = 0; axis < 3; ++axis) shrink[axis] = std::abs(scale_[axis]) > 1e-20f ? 1 / scale_[axis] : 0;
  // Undoes the pose in reverse: position, then rotation, then scale. With position 10, scale 2 and
  // no rotation, 14 becomes (14 - 10) / 2 = 2.
  const Mat4 fromParent =
      Compose({}, {}, shrink) * Compose(glm::conjugate(rotation_) * -position_, glm::conjugate(rotation_), Vec3(1));
  return ParentOrNull() ? fromParent * parent_->WorldToLocal() : fromParent;
}

std::uint32_t SceneObject::WorldVersion() const {
  // Refreshing first makes a pending change count. Several writes between two reads raise the
  // version once.
  UpdateWorld();
  return worldVersion_;
}

void SceneObject::InvalidateWorld() {
  // What is below moves with it, and shows where it shows.
  MarkObjectChanged(*this);
  MarkWorldStale();
}

void SceneObject::MarkWorldStale() {
  // Below a stale object everything is stale already.
  if (std::exchange(worldIsStale_, true)) return;
  for (TransformWatcher* watcher : watchers_) watcher->OnWorldMoved();
  for (const auto& child : children_) child->MarkWorldStale();
}

void SceneObject::UpdateWorld() const {
  if (!worldIsStale_) return;
  world_ = Compose(position_, rotation_, scale_);
  worldRotation_ = rotation_;
  if (const SceneObject* parent = ParentOrNull()) {
    // Must come before the next line: `LocalToWorld` refreshes the parent, and only then is its
    // `worldRotation_` valid to read directly.
    world_ = parent->LocalToWorld() * world_;
    worldRotation_ = parent->worldRotation_ * rotation_;
  }
  ++worldVersion_;
  worldIsStale_ = false;
}

}  // namespace veltora
