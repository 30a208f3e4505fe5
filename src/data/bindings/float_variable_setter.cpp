/*
 * Moves a float variable over time, either by a routine that eases to an end value or by a speed
 * added up frame by frame. `SetValue` clears the speed before it starts the routine, and a change
 * of speed stops the routine, so the two do not compete. Both write through `Write`, which applies
 * the limits.
 */
#include "data/bindings/float_variable_setter.h"

namespace veltora {

void FloatVariableSetter::Describe(TypeBuilder<FloatVariableSetter>& type) {
  type.Fields(FIELD(target), FIELD(smoothValueTime), FIELD(useLimit), FIELD(minValue), FIELD(maxValue));
  type.Properties(PROPERTY(Value), PROPERTY(Speed));
  type.Operations(OPERATION(IncreaseValue), OPERATION(DecreaseValue), OPERATION(SetImmediate), OPERATION(IncreaseSpeed),
                  OPERATION(DecreaseSpeed), OPERATION(Stop));
}

void FloatVariableSetter::SetValue(float value) {
  if (!target || value == Value()) return;
  Stop();
  // Switched off, the setter runs no easing: the value is written at once rather than lost.
  if (!Start(MoveTo(value)).WasStarted()) Write(value);
}

void FloatVariableSetter::SetImmediate(float value) {
  Stop();
  Write(value);
}

void FloatVariableSetter::SetSpeed(float speed) {
  // `exchange` returns the former speed, so repeating the same speed stops nothing.
  if (std::exchange(currentSpeed_, speed) != speed) StopRoutines();
}

void FloatVariableSetter::Stop() {
  currentSpeed_ = 0;
  StopRoutines();
}

float FloatVariableSetter::ClampedValue(float value) const {
  return useLimit ? Clamp(value, minValue, maxValue) : value;
}

void FloatVariableSetter::OnFrame() {
  // At 2 units a second, a frame of 0.5 seconds adds 1.
  if (currentSpeed_ != 0) Write(Value() + currentSpeed_ * Clock().Delta());
}

Routine FloatVariableSetter::MoveTo(float end) {
  const float start = Value();
  // With a time of 0 the loop is skipped, which also avoids the division, and `end` is written at
  // once.
  for (float elapsed = 0; elapsed < smoothValueTime; elapsed += Clock().Delta()) {
    Write(SmoothStep(start, end, elapsed / smoothValueTime));
    co_await NextFrame();
  }
  Write(end);
}

void FloatVariableSetter::Write(float value) {
  if (target) target->SetValue(ClampedValue(value));
}

}  // namespace veltora
