#pragma once

#include <optional>
#include <span>

#include "engine/core/any_value.h"
#include "engine/core/signal.h"

namespace veltora {

/// One authored call of a hook.
struct HookCall {
  Ref<Object> target;                ///< A call whose target is gone is skipped.
  std::string operation;             ///< See `Call` in calls.h.
  std::optional<AnyValue> argument;  ///< Passed in place of the event's own values.
};

/// The authored half of an `EventHook`.
struct AuthoredCalls {
  std::vector<HookCall> calls;

 protected:
  void RunCalls(std::span<const AnyValue> eventValues) const;
};

/// An event that authors wire in content, and that code may listen to as well. Authored calls run first.
/// A copy has the authored calls but not the listeners.
template <class... Args>
class EventHook : public Signal<Args...>, public AuthoredCalls {
 public:
  void Raise(const Args&... args) {
    const auto listeners = this->TakeSnapshot();
    if (!calls.empty()) RunCalls(std::array<AnyValue, sizeof...(Args)>{ToAnyValue(args)...});
    const void* const arguments[] = {&args..., nullptr};
    SignalBase::Deliver(listeners, arguments);
  }
};

}  // namespace veltora
