#pragma once

#include "engine/ui/controls/track_control.h"

namespace veltora {

/// A number between two limits. Changing the limits or the whole-number mode clamps it at once.
class Slider : public TrackControl {
 public:
  /// Stretches from the start to the value; a filled image is filled that far instead.
  Ref<Rectangle> fillRect;

  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float NormalizedValue() const { return InverseLerp(minValue_, maxValue_, value_); }
  void SetNormalizedValue(float fraction) { SetValue(Lerp(minValue_, maxValue_, fraction)); }
  float MinValue() const { return minValue_; }
  void SetMinValue(float value);
  float MaxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);

  static void Describe(TypeBuilder<Slider>& type);

 protected:
  void OnFieldsChanged() override { SetValueWithoutNotify(value_); }

 private:
  float HandlePosition() const override { return NormalizedValue(); }
  void MoveHandleTo(float position) override { SetNormalizedValue(position); }
  void StepBy(int steps) override;
  void PlaceParts() override;
  Ref<Rectangle> Track() const override;

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace veltora
