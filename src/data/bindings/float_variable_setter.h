#pragma once

#include "data/variables/references.h"
#include "engine/scene/component.h"

namespace veltora {

/// Drives a float variable, either smoothly to a value or steadily at a speed. Starting one motion ends the other.
class FloatVariableSetter final : public Component {
 public:
  Ref<FloatVariable> target;
  FloatReference smoothValueTime;  ///< Seconds that a transition takes.
  BooleanReference useLimit;
  FloatReference minValue;
  FloatReference maxValue;

  float Value() const { return target ? target->Value() : 0; }
  /// Starts a transition from wherever the value is now.
  void SetValue(float value);
  void IncreaseValue(float amount) { SetValue(Value() + amount); }
  void DecreaseValue(float amount) { SetValue(Value() - amount); }
  void SetImmediate(float value);

  /// Units a second.
  float Speed() const { return currentSpeed_; }
  void SetSpeed(float speed);
  void IncreaseSpeed(float amount) { SetSpeed(currentSpeed_ + amount); }
  void DecreaseSpeed(float amount) { SetSpeed(currentSpeed_ - amount); }

  void Stop();
  float ClampedValue(float value) const;

  static void Describe(TypeBuilder<FloatVariableSetter>& type);

 private:
  void OnFrame() override;
  void OnDisabled() override { Stop(); }
  Routine MoveTo(float end);
  void Write(float value);

  float currentSpeed_ = 0;
};

}  // namespace veltora
