#include "widgets/language/language_dialog.h"

#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/label.h"
#include "widgets/lists/ui_list_adapter.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {

void DialogLanguageParameters::Describe(TypeBuilder<DialogLanguageParameters>& type) {
  type.Fields(FIELD(dialogCanvas), FIELD(dialogFadeTime), FIELD(scrollContent), FIELD(parameterList));
  type.Operations(OPERATION(ShowDialog), OPERATION(FadeIn), OPERATION(CloseDialog), OPERATION(OnDialogWindowClosed),
                  OPERATION(Populate));
}

void DialogLanguageParameters::OnEnabled() { UiAlphaFade::SwitchCanvas(dialogCanvas, false); }

void DialogLanguageParameters::ShowDialog() {
  if (scrollContent) scrollContent->SetNormalizedPosition({0, 1});
  FadeIn();
}

void DialogLanguageParameters::FadeIn() { UiAlphaFade::FadeCanvas(dialogCanvas, 1, dialogFadeTime); }

void DialogLanguageParameters::CloseDialog() {
  UiAlphaFade::FadeGroup(dialogCanvas, 0, dialogFadeTime, [self = Ref<DialogLanguageParameters>(this)] {
    if (self) self->OnDialogWindowClosed();
  });
}

void DialogLanguageParameters::OnDialogWindowClosed() { dialogCanvas->Owner().SetActive(false); }

void DialogLanguageParameters::Populate() {
  std::vector<std::string> names;
  for (const Language& language : Localization().Languages()) names.push_back(language.name);
  const Ref<DialogLanguageParameters> self = this;
  parameterList->PopulateItems(std::move(names), [self](const std::string& name, const Ref<SceneObject>& row) {
    self->OnPopulateItemReady(name, row);
  });
}

void DialogLanguageParameters::OnPopulateItemReady(const std::string& language, const Ref<SceneObject>& row) {
  if (const auto item = row->Get<LanguageParameterItemBehaviour>()) item->Init(language);
}

void LanguageParameterItemBehaviour::TextTrad::Describe(TypeBuilder<TextTrad>& type) {
  type.Fields(FIELD(mText), FIELD(termKey));
}

void LanguageParameterItemBehaviour::Describe(TypeBuilder<LanguageParameterItemBehaviour>& type) {
  type.Fields(FIELD(languageName), FIELD(textList));
  type.Operations(OPERATION(Init));
}

void LanguageParameterItemBehaviour::Init(const std::string& language) {
  languageName = language;
  if (const Ref<Toggle> toggle = Get<Toggle>()) toggle->SetIsOn(Localization().CurrentLanguage() == language);

  const std::optional<Language> own = Localization().FindLanguage(language);
  if (!own) return;
  for (const TextTrad& text : textList) {
    text.mText->SetText(Localization().FindTranslation(text.termKey, *own).value_or(text.termKey));
  }
}

void LanguageParameterItemBehaviour::OnSubmit() { Localization().SetCurrentLanguage(languageName); }

}  // namespace veltora
