/*
 * Lets a text variable decide which scene is loaded.
 */
#include "data/bindings/scene_name_binding.h"

#include "engine/core/type_builder.h"
#include "engine/scene/scenes.h"

namespace veltora {

void SceneNameBinding::Describe(TypeBuilder<SceneNameBinding>& type) {
  type.Fields(FIELD(sceneVariable), FIELD(forceToCurrentOnEnable));
}

void SceneNameBinding::OnEnabled() {
  // Must come before `Listen`: with the listener already registered, this write could load the
  // active scene again.
  if (forceToCurrentOnEnable) sceneVariable->SetValue(Scenes().Active().Name());
  Listen(sceneVariable->onChanged, [this] { Scenes().Load(sceneVariable->Value()); });
}

}  // namespace veltora
