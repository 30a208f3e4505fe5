#include "data/events/veltora_event_listener.h"

#include "engine/core/type_builder.h"

namespace veltora {

void VeltoraEventListener::Describe(TypeBuilder<VeltoraEventListener>& type) {
  type.Fields(FIELD(dataEvent), FIELD(debounceDelay), FIELD(Response));
}

void VeltoraEventListener::OnEnabled() { Listen(dataEvent->OnEventRaised, &VeltoraEventListener::OnEventRaised); }

void VeltoraEventListener::OnEventRaised() {
  if (debounceDelay) {
    needToSend_ = true;
  } else {
    Response.Raise();
  }
}

void VeltoraEventListener::OnFrame() {
  if (!needToSend_) return;
  // Cleared first, so that a raise made by the response itself is answered at the next frame.
  needToSend_ = false;
  Response.Raise();
}

}  // namespace veltora
