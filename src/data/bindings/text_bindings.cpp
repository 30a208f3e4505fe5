/*
 * Turns the values of variables into what labels, input fields and an image show. The base class
 * reads the variable and calls `Show`, which each binding overrides: numbers are scaled and
 * formatted in `ShowNumber`, texts are joined from pieces that may be translated. The input field
 * binding also works backwards, writing the variable when an edit ends.
 */
#include "data/bindings/text_bindings.h"

#include "engine/text/localization/localization.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"

namespace veltora {
namespace {

// Looks the labels up on each write, so one added later is covered from the next refresh on.
void WriteOnLabels(const SceneObject& object, const std::string& text) {
  for (const Ref<LabelBase>& label : object.GetAll<LabelBase>()) label->SetText(text);
}

}  // namespace

template <class Variable>
void NumberTextBinding<Variable>::ShowNumber(float value, const Culture& culture) {
  // A value of 0.25 with scale 100 and offset 0 is formatted as 25; prefix and suffix stay outside
  // the format.
  WriteOnLabels(this->Owner(), prefix + FormatNumber(value * scale + offset, format, culture) + suffix);
}

void TextUiBindingFloat::Describe(TypeBuilder<TextUiBindingFloat>& type) {
  type.Base<NumberTextBinding>();
  type.Fields(FIELD(culture));
}

void TextUiBindingFloat::OnCreated() {
  const std::optional<Culture> named = Culture::Named(culture);
  if (!named) LogWarning("{}: there is no culture \"{}\"", ObjectPath(), culture);
  cultureInfo_ = named.value_or(CurrentCulture());
}

void TextUiBindingFloat::Show(float value) { ShowNumber(value, cultureInfo_); }

void TextUiBindingInt::Show(int value) { ShowNumber(static_cast<float>(value), CurrentCulture()); }

void TextUiBindingString::Describe(TypeBuilder<TextUiBindingString>& type) {
  type.Base<DisplayBinding>();
  type.Fields(FIELD(useLocalisation), FIELD(prefix), FIELD(useLocalisationPrefix), FIELD(suffix),
              FIELD(useLocalisationSuffix), FIELD(termFormat));
}

void TextUiBindingString::OnEnabled() {
  // Translations can change while the variable does not, hence the second source of refreshes. The
  // switches are read here, so turning the first one on later adds no listener until the next
  // enabling.
  if (useLocalisation || useLocalisationPrefix || useLocalisationSuffix)
    Listen(Localization().onTextsChanged, &TextUiBindingString::Refresh);
  DisplayBinding::OnEnabled();
}

void TextUiBindingString::Show(std::string value) {
  // The term is built before it is translated. An empty value stays empty, since "{value}/Floor"
  // would otherwise ask for the term "/Floor"; prefix and suffix are added regardless.
  if (useLocalisation && !termFormat.empty()) value = value.empty() ? "" : ReplaceAll(termFormat, "{value}", value);
  WriteOnLabels(Owner(), TranslateIf(useLocalisationPrefix, prefix) + TranslateIf(useLocalisation, value) +
                             TranslateIf(useLocalisationSuffix, suffix));
}

void InputUiBindingString::OnEnabled() {
  for (const Ref<InputFieldBase>& field : Owner().GetAll<InputFieldBase>())
    Listen(field->onEndEdit, &InputUiBindingString::OnEditEnd);
  DisplayBinding::OnEnabled();
}

void InputUiBindingString::Show(std::string value) {
  for (const Ref<InputFieldBase>& field : Owner().GetAll<InputFieldBase>()) field->SetText(value);
}

// The write comes back through the listener on `data`, which puts the text on the object's other
// input fields too.
void InputUiBindingString::OnEditEnd(const std::string& text) {
  if (data) data->SetValue(text);
}

void ImageFilledUiBindingFloat::Describe(TypeBuilder<ImageFilledUiBindingFloat>& type) {
  type.Base<DisplayBinding>();
  type.Fields(FIELD(scale), FIELD(offset));
}

// With scale 0.01 and offset 0, a value of 30 gives a fill of 0.3. An object without an image is
// left alone.
void ImageFilledUiBindingFloat::Show(float value) {
  if (const Ref<Image> image = Get<Image>()) image->SetFillAmount(value * scale + offset);
}

}  // namespace veltora
