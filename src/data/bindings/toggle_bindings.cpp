#include "data/bindings/toggle_bindings.h"

#include "engine/text/strings.h"
#include "engine/ui/controls/toggle.h"
#include "kit/services/helpers.h"

namespace veltora {

void ToggleListener::Init() {
  if (!toggle_) {
    toggle_ = Get<Toggle>();
    if (toggle_) toggle_->onValueChanged.Add(this, &ToggleListener::OnToggleChanged);
  }
}

bool ToggleListener::IsToggleOn() const { return toggle_ && toggle_->IsOn(); }

void ToggleListener::ShowOnToggle(bool on) {
  if (toggle_) toggle_->SetIsOn(on);
}

void ToggleBooleanBinding::Describe(TypeBuilder<ToggleBooleanBinding>& type) {
  type.Fields(FIELD(bindedValue));
  type.Shorthand("bindedValue");
  type.Operations(OPERATION(Refresh));
}

void ToggleBooleanBinding::OnEnabled() {
  Init();
  Listen(bindedValue, &ToggleBooleanBinding::Refresh);
  Refresh();
}

void ToggleBooleanBinding::Refresh() {
  if (bindedValue) ShowOnToggle(bindedValue->Value());
}

void ToggleBooleanBinding::OnToggleChanged(bool on) {
  if (bindedValue) bindedValue->SetValue(on);
}

void ToggleChoiceBinding::Describe(TypeBuilder<ToggleChoiceBinding>& type) { type.Fields(FIELD(allowOff)); }

void ToggleChoiceBinding::OnToggleChanged(bool on) {
  if (!IsBound()) return;
  if (on || (allowOff && IsChosen())) {
    Write(on);
  } else {
    Start(Helpers::InvokeWaitEndFrame([this] { DelayedSync(); }, 1));
  }
}

void ToggleChoiceBinding::DelayedSync() {
  if (IsBound()) ShowOnToggle(IsChosen());
}

void ToggleEnumBinding::Describe(TypeBuilder<ToggleEnumBinding>& type) {
  type.Base<ToggleChoiceBinding>();
  type.Fields(FIELD(data), FIELD(bindedValue), FIELD(offValue), FIELD(compareAsPath));
  type.Operations(OPERATION(Refresh), OPERATION(ForceRefresh));
}

void ToggleEnumBinding::ForceRefresh() {
  Init();
  StopListening();
  if (IsActiveAndEnabled()) Listen(bindedValue, &ToggleEnumBinding::Refresh);
  Refresh();
}

void ToggleEnumBinding::Refresh() {
  if (!IsBound()) return;
  if (data.enumData->IsValide(bindedValue->Value(), true, compareAsPath)) {
    ShowOnToggle(IsChosen());
  } else {
    LogWarning("[ToggleEnumBinding] binded value is not valid : {} => {}", Name(), bindedValue->Value());
  }
}

bool ToggleEnumBinding::CompareStringValue(std::string_view first, std::string_view second, bool compareAsPath) {
  return compareAsPath ? SanitizeAsPath(first) == SanitizeAsPath(second) : first == second;
}

std::string ToggleEnumBinding::SanitizeAsPath(std::string_view path) { return ReplaceAll(path, "\\", "/"); }

void ToggleIntBinding::Describe(TypeBuilder<ToggleIntBinding>& type) {
  type.Base<ToggleChoiceBinding>();
  type.Fields(FIELD(bindedValue), FIELD(reference), FIELD(offValue));
  type.Operations(OPERATION(Refresh));
}

void ToggleIntBinding::OnEnabled() {
  Init();
  Listen(bindedValue, &ToggleIntBinding::Refresh);
  Refresh();
}

void ToggleIntBinding::Refresh() {
  if (IsBound()) ShowOnToggle(IsChosen());
}

}  // namespace veltora
