#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Remembers the look-up of a `T` on one object. While there is none, each call looks again, or adds one if asked to.
template <class T>
class ScenixCachedComponent {
 public:
  ScenixCachedComponent() = default;
  explicit ScenixCachedComponent(Ref<SceneObject> target, bool automaticAdd = false)
      : target_(std::move(target)), autoAdd_(automaticAdd) {}
  /// Looks on the component's object.
  explicit ScenixCachedComponent(Component& neighbour, bool automaticAdd = false)
      : ScenixCachedComponent(Ref<SceneObject>(neighbour.Owner()), automaticAdd) {}

  Ref<T> Cached() {
    if (cached_ || !target_) return cached_;
    cached_ = target_->Get<T>();
    if constexpr (!std::is_abstract_v<T>) {
      if (!cached_ && autoAdd_) cached_ = target_->Add<T>();
    }
    return cached_;
  }
  operator Ref<T>() { return Cached(); }

 private:
  Ref<SceneObject> target_;
  bool autoAdd_ = false;
  Ref<T> cached_;
};

}  // namespace veltora
