/*
 * Finds objects by the text of their tag component, walking the loaded scenes from their roots
 * down and comparing whole texts. No index is kept, so each call repeats the full search.
 */
#include "kit/messages/veltora_tag_component.h"

#include "engine/core/type_builder.h"
#include "engine/scene/scenes.h"

namespace veltora {

void VeltoraTagComponent::Describe(TypeBuilder<VeltoraTagComponent>& type) { type.Fields(FIELD(m_Tag)); }

std::vector<Ref<SceneObject>> VeltoraTagComponent::GetTaggedObjects(std::string_view tag, bool includeInactive) {
  const Search search = includeInactive ? Search::WithInactive : Search::ActiveOnly;
  std::vector<Ref<SceneObject>> tagged;
  for (const Ref<Scene>& scene : Scenes().Loaded()) {
    for (const Ref<SceneObject>& root : scene->Roots()) {
      // An active-only search passes over a root that is itself switched off, along with its whole
      // subtree.
      if (!includeInactive && !root->IsActiveSelf()) continue;
      for (const auto& component : root->GetAllInChildren<VeltoraTagComponent>(search)) {
        if (component->Tag() == tag) tagged.emplace_back(component->Owner());
      }
    }
  }
  return tagged;
}

}  // namespace veltora
