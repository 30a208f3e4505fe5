/*
 * Runs a hook's authored calls in order, each under its own guard, so that one that fails is
 * logged and the rest still run.
 */
#include "engine/core/event_hook.h"

#include "engine/core/boundary.h"
#include "engine/core/calls.h"

namespace veltora {

void AuthoredCalls::RunCalls(std::span<const AnyValue> eventValues) const {
  // A call may change or free this hook.
  for (const HookCall& call : std::vector(calls)) {
    // Tested at each turn, since an earlier call may have destroyed this target.
    if (!call.target) continue;
    Guarded(call.target.Get(), [&] {
      const bool called = call.argument
                              ? Call(*call.target, call.operation, {&*call.argument, 1}, SpareArguments::Refuse)
                              : Call(*call.target, call.operation, eventValues, SpareArguments::Drop);
      if (!called) throw Error("There is no operation \"{}\" that takes what the hook gives", call.operation);
    });
  }
}

}  // namespace veltora
