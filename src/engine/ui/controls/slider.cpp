/*
 * Keeps a number within its limits and shows it as a fraction of the track, by the handle's place
 * and by the fill. Each setter ends in SetValueWithoutNotify, which clamps and rounds; SetValue
 * adds the event, raised only if the stored number changed.
 */
#include "engine/ui/controls/slider.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/graphics/image.h"

namespace veltora {

void Slider::Describe(TypeBuilder<Slider>& type) {
  type.Base<TrackControl>();
  type.Fields(FIELD(fillRect), FIELD(minValue_), FIELD(maxValue_), FIELD(wholeNumbers_), FIELD(value_));
  type.Properties(PROPERTY(Value), PROPERTY(NormalizedValue), PROPERTY(MinValue), PROPERTY(MaxValue),
                  PROPERTY(WholeNumbers));
  type.Operations(OPERATION(SetValueWithoutNotify));
}

void Slider::SetValue(float value) {
  const float before = value_;
  SetValueWithoutNotify(value);
  // NOLINTNEXTLINE(readability-redundant-casting): a copy, which a handler's change cannot alter
  if (value_ != before) onValueChanged.Raise(float{value_});
}

void Slider::SetValueWithoutNotify(float value) {
  // NaN becomes the lower limit, and so does any value while the upper limit lies below the lower
  // one.
  value_ = Clamp(std::isnan(value) ? minValue_ : value, minValue_, std::max(minValue_, maxValue_));
  if (wholeNumbers_) value_ = Round(value_);
}

void Slider::SetMinValue(float value) {
  minValue_ = value;
  SetValue(value_);
}

void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  // Sets the value again to fit the new limit: lowering the limit from 10 to 5 turns a value of 8
  // into 5 and raises the event.
  SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  SetValue(value_);
}

void Slider::StepBy(int steps) {
  SetValue(value_ + static_cast<float>(steps) * (wholeNumbers_ ? 1 : (maxValue_ - minValue_) / 10));
}

Ref<Rectangle> Slider::Track() const {
  return !handleRect && fillRect ? Ref<Rectangle>(fillRect->ParentRectangle()) : TrackControl::Track();
}

void Slider::PlaceParts() {
  const float fraction = NormalizedValue();
  Span(handleRect, fraction, fraction);
  const Ref<Image> image = fillRect ? fillRect->Get<Image>() : nullptr;
  if (image && image->IsFilled()) {
    image->SetFillAmount(fraction);
  } else {
    Span(fillRect, 0, fraction);
  }
}

}  // namespace veltora
