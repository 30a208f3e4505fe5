#include "data/bindings/check_float_variable_range.h"

namespace veltora {

void CheckFloatVariableRange::Describe(TypeBuilder<CheckFloatVariableRange>& type) {
  type.Fields(FIELD(mValue), FIELD(mMin), FIELD(mMax), FIELD(clampValue), FIELD(onInRangeEvent),
              FIELD(onNotInRangeEvent), FIELD(onLowerBoundOrEqualEvent), FIELD(onUpperBoundOrEqualEvent));
  type.Properties(PROPERTY(InRange), PROPERTY(IsLowerBoundsOrEqual), PROPERTY(IsUpperBoundsOrEqual));
  type.Operations(OPERATION(ClampFunction), OPERATION(OnEnableFunction), OPERATION(ProcessFunction));
}

void CheckFloatVariableRange::OnEnabled() {
  OnEnableFunction();
  if (!IsActiveAndEnabled()) return;
  Listen(mValue, &CheckFloatVariableRange::ProcessFunction);
  Listen(mMin, &CheckFloatVariableRange::ProcessFunction);
  Listen(mMax, &CheckFloatVariableRange::ProcessFunction);
}

void CheckFloatVariableRange::SetInRange(bool inRange) {
  if (std::exchange(inRange_, inRange) == inRange) return;
  onInRangeEvent.Raise(inRange);
  // A listener that moved the value back across a bound has reported the new state in full.
  if (inRange_ != inRange) return;
  onNotInRangeEvent.Raise(!inRange);
}

void CheckFloatVariableRange::SetIsLowerBoundsOrEqual(bool isLower) {
  if (std::exchange(isLowerOrEqual_, isLower) != isLower) onLowerBoundOrEqualEvent.Raise(isLower);
}

void CheckFloatVariableRange::SetIsUpperBoundsOrEqual(bool isUpper) {
  if (std::exchange(isUpperOrEqual_, isUpper) != isUpper) onUpperBoundOrEqualEvent.Raise(isUpper);
}

void CheckFloatVariableRange::ClampFunction() {
  // No value satisfies reversed bounds, so clamping our own write would go to and fro for ever.
  if (!mValue || !clampValue || (clamping_ && mMin.Value() > mMax.Value())) return;
  const ScopedFlag clamping(clamping_);
  if (mValue->Value() < mMin) {
    mValue->SetValue(mMin);
  } else if (mValue->Value() > mMax) {
    mValue->SetValue(mMax);
  }
}

void CheckFloatVariableRange::OnEnableFunction() {
  if (!mValue) return;
  ClampFunction();
  inRange_ = IsInside();
  isLowerOrEqual_ = mValue->Value() <= mMin;
  isUpperOrEqual_ = mValue->Value() >= mMax;
  onInRangeEvent.Raise(InRange());
  onNotInRangeEvent.Raise(!InRange());
  onLowerBoundOrEqualEvent.Raise(IsLowerBoundsOrEqual());
  onUpperBoundOrEqualEvent.Raise(IsUpperBoundsOrEqual());
}

void CheckFloatVariableRange::ProcessFunction() {
  if (!mValue) return;
  ClampFunction();
  SetInRange(IsInside());
  SetIsLowerBoundsOrEqual(mValue->Value() <= mMin);
  SetIsUpperBoundsOrEqual(mValue->Value() >= mMax);
}

}  // namespace veltora
