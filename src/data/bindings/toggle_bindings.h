#pragma once

#include "data/collections/enum_variable.h"
#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

class Toggle;

/// Listens to its object's toggle from the first `Init` on, enabled or not.
class ToggleListener : public Component {
 protected:
  void Init();
  virtual void OnToggleChanged(bool on) = 0;
  /// False without a toggle.
  bool HasToggle() const { return toggle_ != nullptr; }
  bool IsToggleOn() const;
  void ShowOnToggle(bool on);

 private:
  Ref<Toggle> toggle_;
};

/// Ties its object's toggle, both ways, to a boolean variable.
class ToggleBooleanBinding final : public ToggleListener {
 public:
  Ref<BooleanVariable> bindedValue;

  void Refresh();
  static void Describe(TypeBuilder<ToggleBooleanBinding>& type);

 private:
  void OnEnabled() override;
  void OnToggleChanged(bool on) override;
};

/// One button of a radio choice: on while a variable holds its value, which switching it on writes.
class ToggleChoiceBinding : public ToggleListener {
 public:
  /// Switching the chosen toggle off writes `offValue`. Otherwise it comes back on at the end of the frame.
  bool allowOff = false;

  static void Describe(TypeBuilder<ToggleChoiceBinding>& type);

 protected:
  virtual bool IsBound() const = 0;
  virtual bool IsChosen() const = 0;
  virtual void Write(bool chosen) = 0;

 private:
  void OnToggleChanged(bool on) final;
  void DelayedSync();
};

class ToggleEnumBinding final : public ToggleChoiceBinding {
 public:
  EnumState data;  ///< The enumeration, and the key that this toggle stands for.
  Ref<StringVariable> bindedValue;
  std::string offValue;
  bool compareAsPath = false;  ///< "/" and "\" are the same.

  /// A value that is not a key is logged, and leaves the toggle as it is.
  void Refresh();
  /// For code that has set `data` or `bindedValue`.
  void ForceRefresh();
  static bool CompareStringValue(std::string_view first, std::string_view second, bool compareAsPath);
  static std::string SanitizeAsPath(std::string_view path);

  static void Describe(TypeBuilder<ToggleEnumBinding>& type);

 private:
  void OnCreated() override { ForceRefresh(); }
  void OnEnabled() override { ForceRefresh(); }
  bool IsBound() const override { return data.enumData && bindedValue; }
  bool IsChosen() const override { return CompareStringValue(bindedValue->Value(), data.value, compareAsPath); }
  void Write(bool chosen) override { bindedValue->SetValue(chosen ? data.value : offValue); }
};

class ToggleIntBinding final : public ToggleChoiceBinding {
 public:
  Ref<IntVariable> bindedValue;
  int reference = 0;  ///< The value that this toggle stands for.
  int offValue = 0;

  void Refresh();
  static void Describe(TypeBuilder<ToggleIntBinding>& type);

 private:
  void OnEnabled() override;
  bool IsBound() const override { return bindedValue != nullptr; }
  bool IsChosen() const override { return bindedValue->Value() == reference; }
  void Write(bool chosen) override { bindedValue->SetValue(chosen ? reference : offValue); }
};

}  // namespace veltora
