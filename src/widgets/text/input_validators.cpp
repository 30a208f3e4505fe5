/*
 * Hooks per-character filters into the input field on the same object when the component is
 * created. Each filter receives one typed character and returns the one to insert, or 0 to drop
 * it. The settings are read at each keystroke, so a changed case or pattern applies from the next
 * character on.
 */
#include "widgets/text/input_validators.h"

#include "engine/core/type_builder.h"
#include "engine/text/culture.h"
#include "engine/text/pattern.h"
#include "engine/text/unicode.h"
#include "engine/ui/controls/input_field.h"

namespace veltora {
namespace {

/// The input field of the component's object, to which it adds itself; an error line when there is none.
InputFieldBase* FieldOf(const Component& self) {
  const Ref<InputFieldBase> field = self.Get<InputFieldBase>();
  if (!field) LogError("No input field found");
  return field.Get();
}

// A validator can return just one character, so a case mapping that gives several code points, or
// none, falls back to the character as typed.
char32_t SingleCodePoint(const std::string& text, char32_t fallback) {
  const std::u32string decoded = DecodeUtf8(text);
  return decoded.size() == 1 ? decoded.front() : fallback;
}

}  // namespace

void ValidateInputField_LowerUpper::Describe(TypeBuilder<ValidateInputField_LowerUpper>& type) {
  type.Fields(FIELD(validateType));
}

void ValidateInputField_LowerUpper::OnCreated() {
  InputFieldBase* field = FieldOf(*this);
  if (!field) return;
  field->AddValidator(*this, [this](const std::u32string&, int, char32_t added) {
    const Culture& culture = Culture::Invariant();
    const std::string one = EncodeUtf8(added);
    return SingleCodePoint(validateType == ValidateType::ToLower ? culture.ToLower(one) : culture.ToUpper(one), added);
  });
}

void ValidateInputField_Regex::Describe(TypeBuilder<ValidateInputField_Regex>& type) { type.Fields(FIELD(MyRegEx)); }

void ValidateInputField_Regex::OnCreated() {
  InputFieldBase* field = FieldOf(*this);
  if (!field) return;
  field->AddValidator(*this, [this](const std::u32string&, int, char32_t added) -> char32_t {
    try {
      // With the default pattern "a" passes and "-" gives 0.
      return Pattern::Cached(MyRegEx).IsMatch(EncodeUtf8(added)) ? added : 0;
    } catch (const std::exception& error) {
      // An invalid pattern is caught here for each character, so the field then accepts nothing
      // and logs an error at each keystroke.
      LogError("The pattern \"{}\" is not valid: {}", MyRegEx, error.what());
      return 0;
    }
  });
}

}  // namespace veltora
