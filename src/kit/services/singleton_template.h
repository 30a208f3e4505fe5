#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// The part of `SingletonTemplate` that does not depend on the type.
class SingletonBase : public Component {
 public:
  bool dontDestroyOnSceneChange = false;

  static void Describe(TypeBuilder<SingletonBase>& type);

 protected:
  struct State {
    Ref<Component> instance;
    bool applicationIsQuitting = false;
  };

  static Ref<Component> FindOrCreate(State& state, const TypeInfo& type,
                                     FunctionRef<std::vector<Ref<Component>>()> findActive);
  void Wake(State& state);
};

/// The base of a service that is reached by its type: `class Clock final : public SingletonTemplate<Clock>`.
/// Its `Describe` starts with `type.Base<SingletonBase>()`, and its own `OnCreated` or `OnDestroyed` calls the one
/// here.
template <class T>
class SingletonTemplate : public SingletonBase {
 public:
  /// The one on an active object of the loaded scenes, or else a new one that survives scene loads.
  /// From the destruction of any `T` until another is created it gives none, with a warning. Main thread only.
  static Ref<T> Instance() {
    const auto findActive = [] {
      const auto found = FindAll<T>();
      return std::vector<Ref<Component>>(found.begin(), found.end());
    };
    return FindOrCreate(Slot<OwnState>(), TypeOf<T>(), findActive).template As<T>();
  }

 protected:
  void OnCreated() override { Wake(Slot<OwnState>()); }
  void OnDestroyed() override { Slot<OwnState>().applicationIsQuitting = true; }

 private:
  SingletonTemplate() = default;
  friend T;

  struct OwnState : State {};
};

}  // namespace veltora
