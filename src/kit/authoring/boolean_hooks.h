#pragma once

#include "engine/core/event_hook.h"
#include "engine/core/function_ref.h"

namespace veltora {

/// Reports a boolean through the usual four hooks: with the value, with its negation, then the one for true or false.
inline void RaiseBooleanHooks(bool value, EventHook<bool>& withValue, EventHook<bool>& withNegation,
                              EventHook<>& whenTrue, EventHook<>& whenFalse) {
  withValue.Raise(value);
  withNegation.Raise(!value);
  (value ? whenTrue : whenFalse).Raise();
}

/// The same for hooks that a hook may free, as those of an item in a list that a hook may change: each hook is raised
/// only while `stillThere` says that the hooks are. Returns whether they still are.
inline bool RaiseBooleanHooks(bool value, EventHook<bool>& withValue, EventHook<bool>& withNegation,
                              EventHook<>& whenTrue, EventHook<>& whenFalse, FunctionRef<bool()> stillThere) {
  withValue.Raise(value);
  if (!stillThere()) return false;
  withNegation.Raise(!value);
  if (!stillThere()) return false;
  (value ? whenTrue : whenFalse).Raise();
  return stillThere();
}

}  // namespace veltora
