/*
 * Couples a string variable to the interface language. A change of either one is carried over to
 * the other, and the comparison in CodeVariable_onChanged ends the round trip.
 */
#include "data/language/lang_code_binding.h"

#include "data/language/veltora_text.h"
#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"

namespace veltora {

void LangCodeBinding::Describe(TypeBuilder<LangCodeBinding>& type) {
  type.Fields(FIELD(codeVariable), FIELD(forceToCurrentOnEnable));
}

void LangCodeBinding::OnEnabled() {
  // Done before this component listens to the variable, so this first write does not come back as
  // a language choice.
  if (forceToCurrentOnEnable) WriteCurrentCode();
  Listen(codeVariable->onChanged, &LangCodeBinding::CodeVariable_onChanged);
  Listen(Localization().onLanguageChanged, &LangCodeBinding::WriteCurrentCode);
}

void LangCodeBinding::CodeVariable_onChanged() {
  // "fr" would find the first French, and so undo the choice of another regional variant.
  if (codeVariable->Value() == LocalizationHelper::CurrentLanguageCodeWithoutRegion()) return;
  Localization().SetCurrentLanguage(codeVariable->Value());
}

void LangCodeBinding::WriteCurrentCode() {
  // With "fr-CA" current the variable becomes "fr", which CodeVariable_onChanged then recognises
  // as the current language and ignores.
  codeVariable->SetValue(LocalizationHelper::CurrentLanguageCodeWithoutRegion());
}

}  // namespace veltora
