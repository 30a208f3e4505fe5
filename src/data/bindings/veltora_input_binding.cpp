#include "data/bindings/veltora_input_binding.h"

#include "engine/input/devices/axes.h"

namespace veltora {

void VeltoraInputBinding::VeltoraInputBindingItem::Describe(TypeBuilder<VeltoraInputBindingItem>& type) {
  type.Fields(FIELD(axisName), FIELD(mValue), FIELD(scale));
}

void VeltoraInputBinding::VeltoraInputBindingItem::Sync() {
  const float axis = InputAxis(axisName);
  if (!Approximately(axis, std::exchange(previousValue, axis)) && mValue) mValue->SetValue(axis * scale);
}

void VeltoraInputBinding::Describe(TypeBuilder<VeltoraInputBinding>& type) {
  type.Fields(FIELD(veltoraInputBindingItems));
}

void VeltoraInputBinding::OnFrame() {
  for (VeltoraInputBindingItem& item : veltoraInputBindingItems) item.Sync();
}

}  // namespace veltora
