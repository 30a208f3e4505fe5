#pragma once

#include "data/events/data_events.h"
#include "engine/scene/component.h"

namespace veltora {

/// Turns a shared event into an authored hook.
class VeltoraEventListener final : public Component {
 public:
  Ref<VeltoraDataEvent> dataEvent;
  bool debounceDelay = false;  ///< Respond once, at the next frame, however often the event was raised.
  EventHook<> Response;

  static void Describe(TypeBuilder<VeltoraEventListener>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void OnEventRaised();

  bool needToSend_ = false;
};

}  // namespace veltora
