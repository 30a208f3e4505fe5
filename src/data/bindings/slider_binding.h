#pragma once

#include "data/events/data_events.h"
#include "data/variables/slider_variables.h"
#include "engine/core/curve.h"
#include "engine/scene/component.h"

namespace veltora {

class Slider;

/// Ties its object's slider, both ways, to the range and value of a slider asset.
class SliderBinding final : public Component {
 public:
  Ref<SliderVariableFloat> sliderDataFloat;
  Ref<SliderVariableInt> sliderDataInt;
  Ref<VeltoraDataEvent> refreshEvent;    ///< Raising it refreshes the slider.
  Ref<VeltoraDataEvent> onChangedEvent;  ///< Raised after the slider wrote a new value.
  bool useRemapCurve = false;
  /// Both start as the identity, so that a slider whose curves are not authored stays where it is put.
  Curve var2sliderRemapCurve = Curve::Linear(0, 0, 1, 1);
  Curve slider2varRemapCurve = Curve::Linear(0, 0, 1, 1);

  /// Never writes the asset.
  void Refresh();
  /// Moves the slider, which then writes the asset.
  void Increase(float amount);

  static void Describe(TypeBuilder<SliderBinding>& type);

 private:
  void OnEnabled() override;
  void OnSliderValueChanged(float position);
  void Show(float min, float max, float value);
  template <class Data>
  void Follow(const Ref<Data>& data);

  Ref<Slider> slider_;
  bool refreshing_ = false;
};

/// Lets buttons step its object's slider.
class SliderOperation final : public Component {
 public:
  Ref<Slider> slider;  ///< By default the object's own.

  /// By 1 on a whole-number slider, else by 0.1.
  void Next() { Increase(Step()); }
  void Previous() { Increase(-Step()); }
  void Increase(float amount);

  static void Describe(TypeBuilder<SliderOperation>& type);

 private:
  void OnEnabled() override;
  float Step() const;
};

}  // namespace veltora
