/*
 * Ties an object's position, rotation, scale or parent to a box or to other objects. The clamp
 * writes in the late frame update, as does the copier unless it is set to run once at the start,
 * so both override what ordinary frame updates have set. The parenting component acts only when
 * enabled and disabled, and remembers the target's earlier parent and local pose between the two.
 */
#include "widgets/followers/transform_followers.h"

#include "engine/core/maths.h"
#include "engine/core/type_builder.h"

namespace veltora {

void ClampTransformPosition::Describe(TypeBuilder<ClampTransformPosition>& type) {
  type.Fields(FIELD(space), FIELD(boxSize));
  type.Properties(PROPERTY(Position));
  type.Operations(OPERATION(ResetToBoxCenter));
}

void ClampTransformPosition::OnCreated() {
  clampedBox_ = boxSize;
  // A box drawn with a negative size is the same box: its ends swapped would pin the object to one corner.
  clampedBox_.size = glm::abs(boxSize.size);
  if (space == ClampSpace::localSpace) {
    const Mat4& matrix = Owner().LocalToWorld();
    clampedBox_.center = TransformPoint(matrix, boxSize.center);
    // A w of 0 leaves the translation out. Rotation can make the half sizes negative, hence the
    // absolute value: half sizes (1, 2, 3) turned 180 degrees about z become (-1, -2, 3), and the
    // size becomes (2, 4, 6).
    clampedBox_.size = glm::abs(Vec3(matrix * Vec4(boxSize.Extents(), 0))) * 2.0f;
  }
}

Vec3 ClampTransformPosition::Position() const {
  return space == ClampSpace::localSpace ? Owner().LocalPosition() : Owner().Position();
}

void ClampTransformPosition::SetPosition(Vec3 position) {
  if (space == ClampSpace::localSpace) {
    Owner().SetLocalPosition(position);
  } else {
    Owner().SetPosition(position);
  }
}

void ClampTransformPosition::OnLateFrame() {
  const Vec3 position = Position();
  const Vec3 clamped = glm::clamp(position, clampedBox_.Min(), clampedBox_.Max());
  // An object already inside the box is not written to at all.
  if (clamped != position) SetPosition(clamped);
}

void CopyTransformFull::Describe(TypeBuilder<CopyTransformFull>& type) {
  type.Fields(FIELD(target), FIELD(guidReference), FIELD(copyPosition), FIELD(copyRotation), FIELD(copyScale),
              FIELD(offsetPosition), FIELD(offsetPositionSpace), FIELD(offsetRotation), FIELD(offsetRotationtionSpace),
              FIELD(refreshCopy), FIELD(invertCopy));
  type.Operations(
      OPERATION(Refresh), OPERATION(ChangeTarget), OPERATION(ProcessWithTargetOnce),
      OPERATION_AS("Process", [](CopyTransformFull& self, Ref<SceneObject> source, Ref<SceneObject> destination) {
        // Process takes references, so both objects must exist before they are dereferenced.
        if (source && destination) self.Process(*source, *destination);
      }));
}

void CopyTransformFull::Process(const SceneObject& source, SceneObject& destination) const {
  if (copyPosition) {
    // With w = 0 a local offset takes on the source's rotation and scale but not its position: an
    // offset of 1 along x from a source scaled by 2 moves 2 units along the source's x axis.
    const Vec3 offset =
        offsetPositionSpace == Space::Local ? Vec3(source.LocalToWorld() * Vec4(offsetPosition, 0)) : offsetPosition;
    destination.SetPosition(source.Position() + offset);
  }
  if (copyRotation) {
    const Quat offset = FromEuler(offsetRotation);
    // Multiplied on the right, the offset turns about the source's own axes; on the left, about
    // the world's.
    destination.SetRotation(offsetRotationtionSpace == Space::Local ? source.Rotation() * offset
                                                                    : offset * source.Rotation());
  }
  // This is the local scale, so under differently scaled parents the two objects still differ in
  // world size.
  if (copyScale) destination.SetLocalScale(source.LocalScale());
}

void CopyTransformFull::Refresh() {
  for (const Ref<SceneObject>& other : {target, guidReference}) {
    if (!other) continue;
    if (invertCopy) {
      Process(Owner(), *other);
    } else {
      Process(*other, Owner());
    }
  }
}

// Copies in the direction set by `invertCopy` without changing the stored `target`.
void CopyTransformFull::ProcessWithTargetOnce(Ref<SceneObject> t) {
  if (!t) return;
  if (invertCopy) {
    Process(Owner(), *t);
  } else {
    Process(*t, Owner());
  }
}

void CopyTransformFull::OnStarted() {
  if (refreshCopy == RefreshCopy::START) Refresh();
}

void CopyTransformFull::OnLateFrame() {
  if (refreshCopy == RefreshCopy::LATE_UPDATE) Refresh();
}

void SetParentBehaviour::Describe(TypeBuilder<SetParentBehaviour>& type) {
  type.Fields(FIELD(target), FIELD(localPosition), FIELD(localRotation), FIELD(changeScale), FIELD(localScale),
              FIELD(resetParentOnDisable));
}

void SetParentBehaviour::OnEnabled() {
  if (!target) return;
  // Saved before the target moves; after SetParent these would read the new parent and a pose
  // relative to it.
  previousParent_ = target->Parent();
  previousLocalPosition_ = target->LocalPosition();
  previousLocalRotation_ = target->LocalRotation();
  previousLocalScale_ = target->LocalScale();
  // Position and rotation are overwritten just below, so keeping the world pose matters for the
  // scale, which stays as converted unless `changeScale` is set.
  target->SetParent(Ref<SceneObject>(&Owner()), Keep::WorldPose);
  target->SetLocalPosition(localPosition);
  target->SetLocalRotation(localRotation);
  if (changeScale) target->SetLocalScale(localScale);
}

void SetParentBehaviour::OnDisabled() {
  if (!resetParentOnDisable || !target) return;
  // The parent goes back first, because the saved local values are relative to it.
  target->SetParent(previousParent_, Keep::WorldPose);
  target->SetLocalPosition(previousLocalPosition_);
  target->SetLocalRotation(previousLocalRotation_);
  if (changeScale) target->SetLocalScale(previousLocalScale_);
}

}  // namespace veltora
