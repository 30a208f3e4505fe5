#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

/// Loads the scene that a variable names, in place of all others, each time the variable announces a change.
class SceneNameBinding final : public Component {
 public:
  Ref<StringVariable> sceneVariable;
  bool forceToCurrentOnEnable = true;  ///< First writes the active scene's name, which loads nothing.

  static void Describe(TypeBuilder<SceneNameBinding>& type);

 private:
  void OnEnabled() override;
};

}  // namespace veltora
