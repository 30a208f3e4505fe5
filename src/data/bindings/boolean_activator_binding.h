#pragma once

#include "data/collections/sets.h"
#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

/// Keeps one group of objects active while a variable is true, and another while it is false.
class BooleanActivatorBinding final : public Component {
 public:
  struct BooleanActivatorBindingItem {
    Ref<GameObjectSet> gameObjectSet;
    std::vector<Ref<SceneObject>> gameObjectList;     ///< What a bare reference or list in content fills.
    std::vector<Ref<SceneObject>> guidReferenceList;  ///< Objects of other scenes.

    /// Missing objects are skipped.
    void ProcessState(bool active) const;
    static void Describe(TypeBuilder<BooleanActivatorBindingItem>& type);
  };

  Ref<BooleanVariable> mValue;
  BooleanActivatorBindingItem normalSet;
  BooleanActivatorBindingItem inverseSet;

  static void Describe(TypeBuilder<BooleanActivatorBinding>& type);

 private:
  void OnEnabled() override;
  void Apply();
};

}  // namespace veltora
