/*
 * Relays changes of variables to event hooks. On being enabled, each component registers a
 * listener on its variable; when that fires, it reads the current value and raises the hooks with
 * it. The components differ in what enabling itself raises: it depends on a switch, happens
 * whenever the variable is set, or does not happen.
 */
#include "data/bindings/event_bindings.h"

#include "kit/authoring/boolean_hooks.h"

namespace veltora {

void DispatchBooleanEvent::Describe(TypeBuilder<DispatchBooleanEvent>& type) {
  type.Fields(FIELD(bindedValue), FIELD(syncOnEnable), FIELD(onEventChange), FIELD(onEventChangeInverted),
              FIELD(onEventChangeTrue), FIELD(onEventChangeFalse));
  type.Operations(OPERATION(Dispatch));
}

void DispatchBooleanEvent::OnEnabled() {
  Listen(bindedValue, &DispatchBooleanEvent::OnBindedValueChanged);
  // `OnBindedValueChanged` dereferences the variable unchecked, so this direct call needs its own
  // null test.
  if (bindedValue && syncOnEnable) OnBindedValueChanged();
}

// Works from its argument alone and never reads `bindedValue`, so it can be operated without a
// variable.
void DispatchBooleanEvent::Dispatch(bool state) {
  RaiseBooleanHooks(state, onEventChange, onEventChangeInverted, onEventChangeTrue, onEventChangeFalse);
}

void ColorEventBinding::Describe(TypeBuilder<ColorEventBinding>& type) {
  type.Fields(FIELD(colorVariable), FIELD(syncOnEnable), FIELD(onChanged));
  type.Operations(OPERATION(SetColor));
}

void ColorEventBinding::OnEnabled() {
  Listen(colorVariable, &ColorEventBinding::Forward);
  if (colorVariable && syncOnEnable) Forward();
}

void ColorEventBinding::SetColor(Color color) {
  if (colorVariable) colorVariable->SetValue(color);
}

void FloatEventBinding::Describe(TypeBuilder<FloatEventBinding>& type) {
  type.Fields(FIELD(floatVariable), FIELD(onChanged));
}

void FloatEventBinding::OnEnabled() {
  // The hook receives a temporary copy, so a handler that writes the variable cannot alter the
  // argument already passed.
  Listen(floatVariable, [this] { onChanged.Raise(float{floatVariable->Value()}); });
}

void IntValueEvent::Describe(TypeBuilder<IntValueEvent>& type) { type.Fields(FIELD(mValue), FIELD(onChangeEvent)); }

void IntValueEvent::OnEnabled() {
  Listen(mValue, &IntValueEvent::Forward);
  if (mValue) Forward();
}

void StringEventBinding::Describe(TypeBuilder<StringEventBinding>& type) {
  type.Fields(FIELD(stringVariable), FIELD(processOnEnable), FIELD(onChanged));
  type.Operations(OPERATION(Process));
}

void StringEventBinding::OnEnabled() {
  Listen(stringVariable, &StringEventBinding::Process);
  // No null test is needed here, because `Process` makes it.
  if (processOnEnable) Process();
}

void StringEventBinding::Process() {
  if (stringVariable) onChanged.Raise(std::string(stringVariable->Value()));
}

}  // namespace veltora
