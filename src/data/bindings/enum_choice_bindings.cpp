#include "data/bindings/enum_choice_bindings.h"

#include "engine/scene/localization_parameters.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/slider.h"

namespace veltora {

void SliderEnumBindingItem::Describe(TypeBuilder<SliderEnumBindingItem>& type) {
  type.Fields(FIELD(enumKey), FIELD(active));
  type.Shorthand("enumKey");
}

void DropdownEnumBindingItem::Describe(TypeBuilder<DropdownEnumBindingItem>& type) {
  type.Fields(FIELD(enumKey), FIELD(text), FIELD(image), FIELD(active));
}

void LocalizeParameterEnumBindingItem::Describe(TypeBuilder<LocalizeParameterEnumBindingItem>& type) {
  type.Fields(FIELD(enumKey), FIELD(text), FIELD(active));
}

void DropdownEnumBinding::Describe(TypeBuilder<DropdownEnumBinding>& type) {
  type.Base<EnumChoiceBinding>();
  type.Fields(FIELD(useLocalization));
}

void DropdownEnumBinding::OnEnabled() {
  for (const Ref<DropdownBase>& dropdown : Owner().GetAll<DropdownBase>()) {
    Listen(dropdown->onValueChanged, [this, dropdown] { Choose(dropdown->Value()); });
  }
  Listen(Localization().onLanguageChanged, &DropdownEnumBinding::Refresh);
  EnumChoiceBinding::OnEnabled();
}

void DropdownEnumBinding::Rebuild() {
  for (const Ref<DropdownBase>& dropdown : Owner().GetAll<DropdownBase>()) {
    std::vector<DropdownOption> options;
    for (const std::string& key : OfferKeys(!ignoreMissing))
      options.push_back(OptionOf(key, useLocalization && dropdown.As<Dropdown>()));
    dropdown->SetOptions(std::move(options));
    dropdown->SetValue(SettleChoice());
  }
}

DropdownOption DropdownEnumBinding::OptionOf(const std::string& key, bool translateKey) const {
  if (const DropdownEnumBindingItem* item = FindItem(key)) return {item->text.Resolve(), item->image};
  return {TranslateIf(translateKey, key)};
}

void SliderEnumBinding::OnEnabled() {
  if (const Ref<Slider> slider = Get<Slider>())
    Listen(slider->onValueChanged, [this, slider] { Choose(RoundToInt(slider->Value())); });
  EnumChoiceBinding::OnEnabled();
}

void SliderEnumBinding::Rebuild() {
  const Ref<Slider> slider = Get<Slider>();
  if (!slider) return;
  slider->SetMinValue(0);
  slider->SetMaxValue(static_cast<float>(OfferKeys(false).size()) - 1);
  slider->SetWholeNumbers(true);
  slider->SetValue(static_cast<float>(SettleChoice()));
}

void LocalizeParameterEnumBinding::Describe(TypeBuilder<LocalizeParameterEnumBinding>& type) {
  type.Base<EnumChoiceBinding>();
  type.Fields(FIELD(paramKey), FIELD(useLocalization), FIELD(defaultText));
}

void LocalizeParameterEnumBinding::OnEnabled() {
  Listen(Localization().onLanguageChanged, &LocalizeParameterEnumBinding::Refresh);
  EnumChoiceBinding::OnEnabled();
}

void LocalizeParameterEnumBinding::Rebuild() {
  const Ref<LocalizationParameters> parameters = Get<LocalizationParameters>();
  if (!parameters) return;
  const std::string& key = bindedValue->Value();
  parameters->SetParameter(paramKey, data->IsValide(key) ? GetParamValue(key) : defaultText.Resolve());
}

std::string LocalizeParameterEnumBinding::GetParamValue(const std::string& key) const {
  if (const LocalizeParameterEnumBindingItem* item = FindItem(key))
    return (item->active ? item->text : defaultText).Resolve();
  return ignoreMissing ? defaultText.Resolve() : TranslateIf(useLocalization, key);
}

}  // namespace veltora
