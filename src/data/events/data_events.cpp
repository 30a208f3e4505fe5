#include "data/events/data_events.h"

#include "engine/core/boundary.h"
#include "engine/core/type_builder.h"

namespace veltora {

void VeltoraDataEvent::Describe(TypeBuilder<VeltoraDataEvent>& type) {
  type.Fields(FIELD(DeveloperDescription));
  type.Operations(OPERATION(Raise));
}

void VeltoraEvent::Describe(TypeBuilder<VeltoraEvent>& type) { type.Operations(OPERATION(Raise)); }

void VeltoraEvent::Raise() {
  for (std::size_t index = eventListeners_.size(); index-- > 0;) {
    if (index >= eventListeners_.size()) continue;
    const Listener listener = eventListeners_[index];
    if (listener.owner) Guarded(listener.owner.Get(), [&] { listener.call(*listener.owner); });
  }
}

}  // namespace veltora
