/*
 * Combines the canvas groups on and above an object into one opacity and two flags, climbing to
 * the top first and applying groups on the way down.
 */
#include "engine/ui/canvas/canvas_group.h"

#include "engine/core/type_builder.h"

namespace veltora {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& type) {
  type.Fields(FIELD(alpha), FIELD(interactable), FIELD(blocksRaycasts), FIELD(ignoreParentGroups));
  type.Properties(PROPERTY(Alpha));
}

GroupEffect GroupEffect::At(const SceneObject* object) {
  if (!object) return {};
  GroupEffect effect = At(object->ParentOrNull());
  if (const Ref<CanvasGroup> group = object->Get<CanvasGroup>()) effect.Apply(*group);
  return effect;
}

void GroupEffect::Apply(const CanvasGroup& group) {
  if (!group.IsEnabled()) return;
  // Must come before the group's own values, which still count.
  if (group.ignoreParentGroups) *this = {};
  opacity *= Clamp01(group.alpha);
  interactable &= group.interactable;
  blocksRaycasts &= group.blocksRaycasts;
}

}  // namespace veltora
