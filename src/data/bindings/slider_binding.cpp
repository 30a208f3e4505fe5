/*
 * Keeps a slider control and a slider asset in step. Changes of the asset lead to `Refresh`, which
 * pushes range and value to the control; what the control reports goes to `OnSliderValueChanged`,
 * which writes the asset and raises the event. The flag `refreshing_`, set during a push, keeps
 * the two directions from feeding each other. The second component only moves a slider and knows
 * nothing of the asset.
 */
#include "data/bindings/slider_binding.h"

#include "engine/ui/controls/slider.h"

namespace veltora {

void SliderBinding::Describe(TypeBuilder<SliderBinding>& type) {
  type.Fields(FIELD(sliderDataFloat), FIELD(sliderDataInt), FIELD(refreshEvent), FIELD(onChangedEvent),
              FIELD(useRemapCurve), FIELD(var2sliderRemapCurve), FIELD(slider2varRemapCurve));
  type.Operations(OPERATION(Refresh), OPERATION(Increase));
}

template <class Data>
void SliderBinding::Follow(const Ref<Data>& data) {
  if (!data) return;
  for (const auto* reference : {&data->minValue, &data->maxValue, &data->currentValue})
    Listen(*reference, &SliderBinding::Refresh);
}

void SliderBinding::OnEnabled() {
  // `slider_` is kept between enablings, so the callback is added once and not again each time. If
  // no slider was found, the next enabling looks again.
  if (!slider_) {
    slider_ = Get<Slider>();
    if (slider_) slider_->onValueChanged.Add(this, &SliderBinding::OnSliderValueChanged);
  }
  if (refreshEvent) Listen(refreshEvent->OnEventRaised, &SliderBinding::Refresh);
  Follow(sliderDataFloat);
  Follow(sliderDataInt);
  Refresh();
}

void SliderBinding::Refresh() {
  if (!slider_ || refreshing_) return;
  const ScopedFlag refreshing(refreshing_);
  if (sliderDataFloat) Show(sliderDataFloat->minValue, sliderDataFloat->maxValue, sliderDataFloat->currentValue);
  if (sliderDataInt) Show(sliderDataInt->minValue, sliderDataInt->maxValue, sliderDataInt->currentValue);
}

void SliderBinding::Show(float min, float max, float value) {
  slider_->SetMinValue(min);
  slider_->SetMaxValue(max);
  // Only the value passes through the curve; the range reaches the slider as it is stored.
  slider_->SetValue(useRemapCurve ? var2sliderRemapCurve.Evaluate(value) : value);
}

void SliderBinding::OnSliderValueChanged(float position) {
  // Drops what the slider reports while `Show` sets it, so a refresh is not taken for user input.
  if (refreshing_) return;
  const float value = useRemapCurve ? slider2varRemapCurve.Evaluate(position) : position;
  // Both sides are in the variable's scale: a position that merely equals the old value is still a change.
  if (sliderDataFloat && !Approximately(value, sliderDataFloat->currentValue)) {
    sliderDataFloat->currentValue.SetValue(value);
    if (onChangedEvent) onChangedEvent->Raise();
  }
  // Compares after rounding: with 2 stored, a position of 2.4 writes nothing, while 2.6 writes 3
  // and raises the event.
  if (sliderDataInt && RoundToInt(value) != sliderDataInt->currentValue.Value()) {
    sliderDataInt->currentValue.SetValue(RoundToInt(value));
    if (onChangedEvent) onChangedEvent->Raise();
  }
}

// The amount is in the slider's scale, before `slider2varRemapCurve` is applied.
void SliderBinding::Increase(float amount) {
  if (slider_) slider_->SetValue(slider_->Value() + amount);
}

void SliderOperation::Describe(TypeBuilder<SliderOperation>& type) {
  type.Fields(FIELD(slider));
  type.Operations(OPERATION(Next), OPERATION(Previous), OPERATION(Increase));
}

void SliderOperation::OnEnabled() {
  if (!slider) slider = Get<Slider>();
}

void SliderOperation::Increase(float amount) {
  if (slider) slider->SetValue(slider->Value() + amount);
}

// Without a slider this gives 0.1, which `Increase` then ignores.
float SliderOperation::Step() const { return slider && slider->WholeNumbers() ? 1 : 0.1f; }

}  // namespace veltora
