#pragma once

#include "data/variables/references.h"
#include "engine/scene/component.h"

namespace veltora {

/// Reports where a float variable stands against a range: all of it when enabled, and afterwards what changes.
class CheckFloatVariableRange final : public Component {
 public:
  Ref<FloatVariable> mValue;
  FloatReference mMin;
  FloatReference mMax;
  bool clampValue = false;  ///< Writes the variable back into the range.
  EventHook<bool> onInRangeEvent;
  EventHook<bool> onNotInRangeEvent;
  EventHook<bool> onLowerBoundOrEqualEvent;
  EventHook<bool> onUpperBoundOrEqualEvent;

  // The last states. Setting a different one raises its hooks.
  bool InRange() const { return inRange_; }
  void SetInRange(bool inRange);
  bool IsLowerBoundsOrEqual() const { return isLowerOrEqual_; }
  void SetIsLowerBoundsOrEqual(bool isLower);
  bool IsUpperBoundsOrEqual() const { return isUpperOrEqual_; }
  void SetIsUpperBoundsOrEqual(bool isUpper);

  void ClampFunction();
  /// Raises all four hooks.
  void OnEnableFunction();
  /// Raises the hooks of the states that changed.
  void ProcessFunction();

  static void Describe(TypeBuilder<CheckFloatVariableRange>& type);

 private:
  void OnEnabled() override;
  bool IsInside() const { return mValue->Value() >= mMin && mValue->Value() <= mMax; }

  bool inRange_ = false;
  bool isLowerOrEqual_ = false;
  bool isUpperOrEqual_ = false;
  bool clamping_ = false;
};

}  // namespace veltora
