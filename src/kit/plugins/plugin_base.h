#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/slots.h"

namespace veltora {

/// What an implementation throws for an operation that it does not offer.
class NotImplementedError : public Error {
 public:
  explicit NotImplementedError(std::string_view operation)
      : Error("{} is not implemented on this platform", operation) {}
};

inline constexpr int kGenericPluginPriority = 0;
inline constexpr int kPlatformPluginPriority = 10;

/// Finds the implementation of the feature `P` for the running platform: the one registered with the highest
/// priority, the earliest on a tie, and until there is one an `I`, whose every operation fails.
template <class P, class I>
class AVeltoraPluginBase {
 public:
  AVeltoraPluginBase() = delete;

  static P& Implementation() { return *Slot<State>().current; }
  /// For whoever keeps to the implementation, whatever is registered later.
  static std::shared_ptr<P> SharedImplementation() { return Slot<State>().current; }

  /// Registering again only changes the stored priority; a lower one takes effect at the next `Unregister`.
  static void Register(std::shared_ptr<P> plugin, int priority) {
    if (!plugin) throw Error("There is no plugin to register");
    State& state = Slot<State>();
    const auto known = std::ranges::find(state.registered, plugin, &Registration::plugin);
    if (known != state.registered.end()) {
      known->priority = priority;
    } else {
      state.registered.push_back({plugin, priority});
    }
    state.Consider({plugin, priority});
  }

  static void Unregister(std::shared_ptr<P> plugin) {
    State& state = Slot<State>();
    std::erase_if(state.registered, [&](const Registration& entry) { return entry.plugin == plugin; });
    state = State{.registered = std::move(state.registered)};
    for (const Registration& entry : state.registered) state.Consider(entry);
  }

  /// The first registered implementation that is a `T`, current or not; null when there is none.
  template <class T>
  static T* Find() {
    return FindShared<T>().get();
  }
  template <class T>
  static std::shared_ptr<T> FindShared() {
    for (const Registration& entry : Slot<State>().registered) {
      if (auto found = std::dynamic_pointer_cast<T>(entry.plugin)) return found;
    }
    return nullptr;
  }

  /// What every `AutoRegister` does once it has found that it is on its platform.
  template <class T>
  static void RegisterAtStart(int priority) {
    LogInfo("[AutoRegister => {}[{}]]", NameOfType(typeid(T)), priority);
    Register(std::make_shared<T>(), priority);
  }

 private:
  struct Registration {
    std::shared_ptr<P> plugin;
    int priority;
  };

  struct State {
    void Consider(const Registration& entry) {
      if (entry.priority <= maxPriority) return;
      current = entry.plugin;
      maxPriority = entry.priority;
    }

    std::vector<Registration> registered;
    std::shared_ptr<P> current = std::make_shared<I>();
    int maxPriority = std::numeric_limits<int>::min();
  };
};

}  // namespace veltora
