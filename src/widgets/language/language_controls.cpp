#include "widgets/language/language_controls.h"

#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "engine/ui/controls/toggle.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {

void SetLanguage::Describe(TypeBuilder<SetLanguage>& type) { type.Operations(OPERATION(Set)); }

void SetLanguage::Set(const std::string& langueName) { Localization().SetCurrentLanguage(langueName); }

void uiToggleLanguage::Describe(TypeBuilder<uiToggleLanguage>& type) {
  type.Fields(FIELD(langueName), FIELD(toggle));
  type.Operations(OPERATION(Check));
}

void uiToggleLanguage::OnEnabled() {
  if (!toggle) toggle = Get<Toggle>();
  Listen(Localization().onLanguageChanged, &uiToggleLanguage::Check);
  Check();
}

void uiToggleLanguage::Check() {
  const std::optional<Language> own = Localization().FindLanguage(langueName, DisabledLanguages::Include);
  const bool isKnown = Localization().FindLanguage(langueName).has_value();
  toggle->SetIsOn(isKnown && own && own->name == Localization().CurrentLanguage());
}

void uiToggleLanguage::OnSubmit() {
  Localization().SetCurrentLanguage(langueName);
  // The click has flipped the toggle even if the language stays as it was.
  Check();
}

void uiAvailableLanguagesText::Describe(TypeBuilder<uiAvailableLanguagesText>& type) {
  type.Fields(FIELD(mText), FIELD(mTextPro), FIELD(textKey), FIELD(ignoreLanguage), FIELD(delay), FIELD(fadeDuration));
}

void uiAvailableLanguagesText::OnEnabled() {
  if (!mText) mText = Get<Label>();
  if (!mText && !mTextPro) mTextPro = Get<RichLabel>();
  Start(Cycle(mText ? Ref<LabelBase>(mText) : Ref<LabelBase>(mTextPro)));
}

Routine uiAvailableLanguagesText::Cycle(Ref<LabelBase> label) {
  std::vector<Language> languages = Localization().Languages();
  for (const std::string& ignored : ignoreLanguage) {
    std::erase_if(languages, [&](const Language& language) { return EqualsIgnoreCase(language.name, ignored); });
  }
  while (!languages.empty()) {
    for (const Language& language : languages) {
      label->SetText(Localization().FindTranslation(textKey, language).value_or(textKey));
      UiAlphaFade::FadeAlpha(&label->Owner(), 0, 1, fadeDuration);
      co_await Seconds(fadeDuration + delay);
      UiAlphaFade::FadeAlpha(&label->Owner(), 1, 0, fadeDuration);
      co_await Seconds(fadeDuration);
    }
  }
}

}  // namespace veltora
