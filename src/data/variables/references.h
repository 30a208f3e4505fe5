#pragma once

#include "data/variables/variables.h"

namespace veltora {

/// A setting that is either a constant or a shared variable of type `M`; its user need not know which.
///
///     FloatReference speed{2};                   // content: "speed": 3  or  "speed": {"bind": "@settings#speed"}
///     Move(speed * Clock().Delta());
///     Listen(speed, &Mover::Refresh);            // a constant never calls
template <class M>
struct BaseReference {
  using T = typename M::Stored;

  bool UseConstant = true;
  // NOLINTNEXTLINE(readability-redundant-member-init): zeroes a plain T
  T ConstantValue{};  ///< Also stands in for a missing variable, when reading and when writing.
  Ref<M> Variable;

  BaseReference() = default;
  /// Explicit, so that `reference = value` cannot cut a binding by accident.
  explicit BaseReference(T constant) : ConstantValue(std::move(constant)) {}

  const T& Value() const { return HasValidVariable() ? Variable->Value() : ConstantValue; }
  operator const T&() const { return Value(); }
  /// A variable raises its `onChanged` when the value differs; a constant tells nobody.
  void SetValue(T value) {
    if (HasValidVariable()) {
      Variable->SetValue(std::move(value));
    } else {
      ConstantValue = std::move(value);
    }
  }

  bool IsValid() const { return UseConstant || Variable; }
  bool HasValidVariable() const { return !UseConstant && Variable; }
  /// The variable's `onChanged`; null for a constant.
  Signal<Ref<AVeltoraData>>* ChangeSignal() const { return HasValidVariable() ? &Variable->onChanged : nullptr; }

  /// These switch the mode. Subscriptions made earlier stay as they are.
  void Bind(Ref<M> variable) {
    Variable = std::move(variable);
    UseConstant = !Variable;
  }
  void MakeConstant(T value) {
    ConstantValue = std::move(value);
    UseConstant = true;
  }

  static void Describe(TypeBuilder<BaseReference>& type);
};

template <class M>
void BaseReference<M>::Describe(TypeBuilder<BaseReference>& type) {
  const std::string variableName = NameOfType(typeid(M));
  type.Name(variableName.substr(0, variableName.rfind("Variable")) + "Reference");
  type.Fields(FIELD(UseConstant), FIELD(ConstantValue), FIELD(Variable));
  type.Properties(SETTER("bind", Bind));
  // Content gives a bare "@file#name" to the setter that takes an asset, and any other bare value to the first.
  if constexpr (detail::kIsPlain<T>) type.Properties(SETTER("value", MakeConstant), SETTER("value", Bind));
  type.Shorthand(detail::kIsPlain<T> ? "value" : "ConstantValue");
}

using BooleanReference = BaseReference<BooleanVariable>;
using IntReference = BaseReference<IntVariable>;
using FloatReference = BaseReference<FloatVariable>;
using StringReference = BaseReference<StringVariable>;
using ColorReference = BaseReference<ColorVariable>;

extern template struct BaseReference<BooleanVariable>;
extern template struct BaseReference<IntVariable>;
extern template struct BaseReference<FloatVariable>;
extern template struct BaseReference<StringVariable>;
extern template struct BaseReference<ColorVariable>;

/// A boolean with an inversion, so that two users can read opposite states from one variable.
struct BooleanStatusReference {
  BooleanReference _status{true};
  BooleanReference _invert{false};

  bool Status() const { return RawStatus() != IsInverted(); }
  void SetStatus(bool status) { SetRawStatus(status != IsInverted()); }
  operator bool() const { return Status(); }

  bool RawStatus() const { return _status; }
  void SetRawStatus(bool status) { _status.SetValue(status); }
  bool IsInverted() const { return _invert; }
  void SetIsInverted(bool inverted) { _invert.SetValue(inverted); }

  static void Describe(TypeBuilder<BooleanStatusReference>& type);
};

}  // namespace veltora
