/*
 * Turns a value and a visible share, both kept within 0..1, into the span that the handle covers
 * on its track, and a dragged handle back into a value.
 */
#include "engine/ui/controls/scrollbar.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/part_geometry.h"

namespace veltora {

void Scrollbar::Describe(TypeBuilder<Scrollbar>& type) {
  type.Base<TrackControl>();
  type.Fields(FIELD(value_), FIELD(size_));
  type.Properties(PROPERTY(Value), PROPERTY(Size));
}

void Scrollbar::SetValue(float value) {
  value = std::isnan(value) ? 0 : Clamp01(value);
  if (std::exchange(value_, value) == value) return;
  PlaceParts();
  onValueChanged.Raise(value);
}

void Scrollbar::SetSize(float size) {
  size = std::isnan(size) ? 1 : Clamp01(size);
  if (std::exchange(size_, size) != size) PlaceParts();
}

float Scrollbar::HandlePosition() const { return Lerp(HandleSize() / 2, 1 - HandleSize() / 2, value_); }

// The handle's middle travels only between its half lengths: at a size of 0.2, from 0.1 to 0.9. A
// handle that fills the track has no way to go.
void Scrollbar::MoveHandleTo(float position) {
  if (HandleSize() < 1) SetValue(InverseLerp(HandleSize() / 2, 1 - HandleSize() / 2, position));
}

void Scrollbar::PlaceParts() {
  Span(handleRect, HandlePosition() - HandleSize() / 2, HandlePosition() + HandleSize() / 2);
}

}  // namespace veltora
