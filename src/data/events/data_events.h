#pragma once

#include <functional>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/signal.h"

namespace veltora {

/// A shared event without a value.
class VeltoraDataEvent final : public DataAsset {
 public:
  std::string DeveloperDescription;  ///< A note for authors.
  Signal<> OnEventRaised;

  void Raise() { OnEventRaised.Raise(); }

  static void Describe(TypeBuilder<VeltoraDataEvent>& type);
};

/// A shared event that holds each listener once and calls the newest first. A listener may unregister while it is
/// called.
class VeltoraEvent final : public DataAsset {
 public:
  template <class Owner>
  void RegisterListener(Owner* owner, void (Owner::*operation)()) {
    if (Find(owner, operation) == eventListeners_.end()) eventListeners_.push_back({owner, Call<Owner>{operation}});
  }
  template <class Owner>
  void UnregisterListener(Owner* owner, void (Owner::*operation)()) {
    if (const auto found = Find(owner, operation); found != eventListeners_.end()) eventListeners_.erase(found);
  }
  void Raise();

  static void Describe(TypeBuilder<VeltoraEvent>& type);

 private:
  template <class Owner>
  struct Call {
    void (Owner::*operation)();
    void operator()(Object& owner) const { (static_cast<Owner&>(owner).*operation)(); }
  };

  struct Listener {
    Ref<Object> owner;
    std::function<void(Object&)> call;
  };

  template <class Owner>
  auto Find(Owner* owner, void (Owner::*operation)()) {
    return std::ranges::find_if(eventListeners_, [&](const Listener& listener) {
      const auto* call = listener.call.target<Call<Owner>>();
      return listener.owner == owner && call && call->operation == operation;
    });
  }

  std::vector<Listener> eventListeners_;
};

}  // namespace veltora
