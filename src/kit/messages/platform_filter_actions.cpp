/*
 * Two components act on the verdict of a platform filter: one raises hooks, the other switches
 * objects. Each passes the verdict to its own ProcessActiveList, which is also registered as an
 * operation and so can be run with a verdict that no filter gave.
 */
#include "kit/messages/platform_filter_actions.h"

#include "engine/core/type_builder.h"
#include "engine/system/invocation.h"
#include "kit/actions/object_switches.h"

namespace veltora {

void PlaformFilterActions::Describe(TypeBuilder<PlaformFilterActions>& type) {
  type.Fields(FIELD(filter), FIELD(ignoreInBatchMode), FIELD(filterAction), FIELD(filterSucces), FIELD(filterFail));
  type.Operations(OPERATION(ProcessActiveList));
}

void PlaformFilterActions::OnEnabled() {
  const bool ignored = ignoreInBatchMode && Slot<Invocation>().batchMode;
  // An ignored run counts as failed without asking the filter.
  ProcessActiveList(!ignored && filter.CheckPlatform());
}

void PlaformFilterActions::ProcessActiveList(bool passed) {
  // The hook that takes the verdict comes first, then exactly one of the other two.
  filterAction.Raise(passed);
  (passed ? filterSucces : filterFail).Raise();
}

void PlaformFilterActiveGameObjects::Describe(TypeBuilder<PlaformFilterActiveGameObjects>& type) {
  type.Fields(FIELD(filter), FIELD(activeList), FIELD(inactiveList));
  type.Operations(OPERATION(SetActive), OPERATION(SetInactive), OPERATION(ProcessActiveList));
}

// The lists get opposite states, with inactiveList handled last.
void PlaformFilterActiveGameObjects::ProcessActiveList(bool passed) {
  SetAllActive(activeList, passed);
  SetAllActive(inactiveList, !passed);
}

}  // namespace veltora
