/*
 * Raises onClick from two sources: a pointer click that Obeys accepts, or a submit while the
 * button is interactable.
 */
#include "engine/ui/controls/button.h"

#include "engine/core/type_builder.h"

namespace veltora {

void Button::Describe(TypeBuilder<Button>& type) {
  type.Base<Selectable>();
  type.Fields(FIELD(onClick));
}

void Button::OnClick(const PointerEvent& event) {
  if (Obeys(event)) onClick.Raise();
}

void Button::OnSubmit() {
  if (!IsInteractable()) return;
  Flash();
  onClick.Raise();
}

}  // namespace veltora
