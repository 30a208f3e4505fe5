#pragma once

#include "engine/core/event_hook.h"

namespace veltora {

/// Reports a boolean through the usual four hooks: with the value, with its negation, then the one for true or false.
inline void RaiseBooleanHooks(bool value, EventHook<bool>& withValue, EventHook<bool>& withNegation,
                              EventHook<>& whenTrue, EventHook<>& whenFalse) {
  withValue.Raise(value);
  withNegation.Raise(!value);
  (value ? whenTrue : whenFalse).Raise();
}

}  // namespace veltora
