/*
 * Declares a selectable control that answers both pointer clicks and submits by raising one event,
 * onClick.
 */
#pragma once

#include "engine/core/event_hook.h"
#include "engine/ui/controls/selectable.h"

namespace veltora {

class Button : public Selectable, public ClickHandler, public SubmitHandler {
 public:
  EventHook<> onClick;

  void OnClick(const PointerEvent& event) override;
  void OnSubmit() override;

  static void Describe(TypeBuilder<Button>& type);
};

}  // namespace veltora
