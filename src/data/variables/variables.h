#pragma once

#include "data/variables/base_variable.h"

// The five basic variables. Their numbers are written and read in the user's culture.
namespace veltora {

class Graphic;
class Image;

extern template class BaseVariable<bool>;
extern template class BaseVariable<int>;
extern template class BaseVariable<float>;
extern template class BaseVariable<std::string>;
extern template class BaseVariable<Color>;

class BooleanVariable final : public BaseVariable<bool> {
 public:
  void Set(bool value) { SetValue(value); }
  void SetOn() { SetValue(true); }
  void SetOff() { SetValue(false); }
  void Toggle() { SetValue(!Value()); }

  bool IsEqual(const bool& x, const bool& y) const override { return x == y; }
  std::string ConvertToString() const override;
  bool ConvertFromString(std::string_view text) override;
  static void Describe(TypeBuilder<BooleanVariable>& type);
};

class IntVariable final : public BaseVariable<int> {
 public:
  /// Stops at the ends of the 32-bit range.
  void Add(int amount) { SetValue(ToInt(static_cast<double>(Value()) + amount)); }

  bool IsEqual(const int& x, const int& y) const override { return x == y; }
  std::string ConvertToString() const override;
  bool ConvertFromString(std::string_view text) override;
  static void Describe(TypeBuilder<IntVariable>& type);
};

/// Equal, or both NaN.
inline bool IsSameFloat(float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); }
/// A string of a snapshot is in the user's culture; a JSON number is in none.
std::optional<float> ReadStoredFloat(const Json& value);

class FloatVariable final : public BaseVariable<float> {
 public:
  void Add(float amount) { SetValue(Value() + amount); }
  void Floor() { SetValue(std::floor(Value())); }
  void Ceil() { SetValue(std::ceil(Value())); }

  bool IsEqual(const float& x, const float& y) const override { return IsSameFloat(x, y); }
  /// With enough digits to read the same number back.
  std::string ConvertToString() const override;
  bool ConvertFromString(std::string_view text) override;
  bool Deserialize(const Json& node) override;
  static void Describe(TypeBuilder<FloatVariable>& type);
};

class StringVariable final : public BaseVariable<std::string> {
 public:
  bool IsEqual(const std::string& x, const std::string& y) const override { return x == y; }
  std::string ConvertToString() const override { return Value(); }
  bool ConvertFromString(std::string_view text) override { return SetParsed(std::string(text)); }
};

class ColorVariable final : public BaseVariable<Color> {
 public:
  /// Ignores a text that is not an HTML colour.
  void SetColor(std::string_view html) { ConvertFromString(html); }
  /// These take the colour that the element has.
  void SetColor(const Ref<Image>& image);
  void SetColorFromGraphics(const Ref<Graphic>& graphic);

  bool IsEqual(const Color& x, const Color& y) const override { return x == y; }
  std::string ConvertToString() const override { return ToHtml(Value()); }
  bool ConvertFromString(std::string_view text) override { return SetParsed(ParseHtmlColor(text)); }
  static void Describe(TypeBuilder<ColorVariable>& type);
};

}  // namespace veltora
