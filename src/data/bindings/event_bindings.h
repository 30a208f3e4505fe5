#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

/// Passes a boolean variable on to four hooks.
class DispatchBooleanEvent final : public Component {
 public:
  Ref<BooleanVariable> bindedValue;
  bool syncOnEnable = true;
  EventHook<bool> onEventChange;
  EventHook<bool> onEventChangeInverted;
  EventHook<> onEventChangeTrue;
  EventHook<> onEventChangeFalse;

  void Dispatch(bool state);
  static void Describe(TypeBuilder<DispatchBooleanEvent>& type);

 private:
  void OnEnabled() override;
  void OnBindedValueChanged() { Dispatch(bindedValue->Value()); }
};

/// Passes a colour variable on to a hook.
class ColorEventBinding final : public Component {
 public:
  Ref<ColorVariable> colorVariable;
  bool syncOnEnable = true;
  EventHook<Color> onChanged;

  /// Writes the variable, whose change then comes back through `onChanged`.
  void SetColor(Color color);
  static void Describe(TypeBuilder<ColorEventBinding>& type);

 private:
  void OnEnabled() override;
  void Forward() { onChanged.Raise(Color(colorVariable->Value())); }
};

/// Passes the changes of a float variable on to a hook. Being enabled raises nothing.
class FloatEventBinding final : public Component {
 public:
  Ref<FloatVariable> floatVariable;
  EventHook<float> onChanged;

  static void Describe(TypeBuilder<FloatEventBinding>& type);

 private:
  void OnEnabled() override;
};

/// Passes an integer variable on to a hook, on each change and each time it is enabled.
class IntValueEvent final : public Component {
 public:
  Ref<IntVariable> mValue;
  EventHook<int> onChangeEvent;

  static void Describe(TypeBuilder<IntValueEvent>& type);

 private:
  void OnEnabled() override;
  void Forward() { onChangeEvent.Raise(int{mValue->Value()}); }
};

/// Passes a text variable on to a hook.
class StringEventBinding final : public Component {
 public:
  Ref<StringVariable> stringVariable;
  bool processOnEnable = false;
  EventHook<std::string> onChanged;

  /// Raises the hook with the current value.
  void Process();
  static void Describe(TypeBuilder<StringEventBinding>& type);

 private:
  void OnEnabled() override;
};

}  // namespace veltora
