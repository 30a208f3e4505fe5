#pragma once

#include "data/variables/veltora_data.h"
#include "engine/core/type_builder.h"

namespace veltora {

/// A shared value with an authored default. It keeps its value across scene loads, and nothing between runs.
template <class T>
class BaseVariable : public AVeltoraData {
 public:
  using Stored = T;

  T defaultValue{};  // NOLINT(readability-redundant-member-init): zeroes a plain T

  const T& Value() const { return value_; }
  /// Stores and raises `onChanged`, unless the value is equal to the current one.
  void SetValue(T value) {
    if (!IsEqual(value, value_)) ForceValue(std::move(value));
  }
  /// Takes the value of another variable of the same kind; ignores anything else.
  void CopyValue(Ref<AVeltoraData> variable) {
    if (const auto other = variable.As<BaseVariable>()) SetValue(other->Value());
  }
  void ResetDefault() override { ForceValue(defaultValue); }

  virtual bool IsEqual(const T& x, const T& y) const = 0;
  virtual std::string ConvertToString() const = 0;
  /// False, changing nothing, when the text does not parse.
  virtual bool ConvertFromString(std::string_view text) = 0;

  Json Serialize() const override { return Wrap("value", ConvertToString()); }
  bool Deserialize(const Json& node) override {
    const Json* value = Unwrap(node, "value");
    return value && !value->IsArray() && !value->IsObject() && ConvertFromString(value->AsString());
  }

  static void Describe(TypeBuilder<BaseVariable>& type);

 protected:
  /// Stores and raises `onChanged`, equal or not.
  void ForceValue(T value) {
    value_ = std::move(value);
    TriggerEvent();
  }
  /// The last step of a `ConvertFromString`.
  bool SetParsed(std::optional<T> parsed) {
    if (parsed) SetValue(std::move(*parsed));
    return parsed.has_value();
  }

 private:
  T value_{};  // NOLINT(readability-redundant-member-init): zeroes a plain T
};

template <class T>
void BaseVariable<T>::Describe(TypeBuilder<BaseVariable>& type) {
  type.template Base<AVeltoraData>();
  type.Fields(FIELD(defaultValue));
  if constexpr (detail::kIsPlain<T>) type.Properties(PROPERTY(Value));
  type.Operations(OPERATION(CopyValue), OPERATION(ConvertFromString));
}

}  // namespace veltora
