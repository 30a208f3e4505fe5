#pragma once

#include "engine/core/asset.h"
#include "engine/scene/component.h"

namespace veltora {

/// A deep copy outside any scene. References and hook calls that point into `original` point into the copy.
std::unique_ptr<SceneObject> CopyDetached(SceneObject& original);

/// Copies `original`, with its name and local pose, to be the last child of `parent` or a root of the active scene.
/// If the copy is active, its components are created and enabled before this returns. Throws when there is no original.
Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, const Ref<SceneObject>& parent = {});
/// `prepare` may change the copy before any of its handlers runs.
Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, const Ref<SceneObject>& parent,
                             FunctionRef<void(SceneObject&)> prepare);

namespace detail {
Ref<Component> InstantiateOwnerOf(Component& original, const Ref<SceneObject>& parent);
}

/// Copies the component's whole object and gives the component's counterpart.
template <std::derived_from<Component> T>
Ref<T> Instantiate(const Ref<T>& original, const Ref<SceneObject>& parent = {}) {
  return detail::InstantiateOwnerOf(*original, parent).template As<T>();
}

/// The described fields of a component as they were at one moment, apart from whether it is enabled.
class FieldSnapshot {
 public:
  FieldSnapshot() = default;
  explicit FieldSnapshot(Component& component);

  /// Writes them back. Does nothing for an empty snapshot or a component that is gone.
  void Restore() const;

 private:
  Ref<Component> component_;
  std::shared_ptr<Object> twin_;
};

}  // namespace veltora
