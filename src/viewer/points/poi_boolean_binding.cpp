/*
 * Keeps an overlay's toggle and a boolean variable in step: a click writes the variable, and a
 * change of the variable sets the overlay.
 */
#include "viewer/points/poi_boolean_binding.h"

#include "engine/core/type_builder.h"

namespace veltora {

void PoiBooleanBinding::Describe(TypeBuilder<PoiBooleanBinding>& type) {
  type.Fields(FIELD(bindedValue));
  type.Shorthand("bindedValue");
  type.Operations(OPERATION(Refresh));
}

void PoiBooleanBinding::Init() {
  // The click handler must be added once, not at every enabling.
  if (isInit) return;
  isInit = true;
  mPoi = Get<PointOfInterestOverlay2>();
  // Without an overlay the binding stays idle.
  if (mPoi) mPoi->onPoiToggleClick.Add(this, &PoiBooleanBinding::OnPoiToggleChanged);
}

void PoiBooleanBinding::OnEnabled() {
  Init();
  // Takes over a value set before the listening began.
  Refresh();
  Listen(bindedValue, &PoiBooleanBinding::Refresh);
}

void PoiBooleanBinding::Refresh() {
  if (mPoi && bindedValue) mPoi->SetPoiObjectState(bindedValue->Value());
}

void PoiBooleanBinding::OnPoiToggleChanged(bool on) {
  if (bindedValue) bindedValue->SetValue(on);
}

}  // namespace veltora
