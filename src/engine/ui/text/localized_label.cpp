/*
 * Writes a localized term into the label on the same object. SetTerm, enabling, changed fields,
 * changed texts and changed parameters all lead to Show, which resolves the term and sets the
 * text.
 */
#include "engine/ui/text/localized_label.h"

#include "engine/core/type_builder.h"
#include "engine/scene/localization_parameters.h"
#include "engine/ui/text/label.h"

namespace veltora {

void LocalizedLabel::Describe(TypeBuilder<LocalizedLabel>& type) {
  type.Fields(FIELD(term_));
  type.Properties(PROPERTY(Term));
  type.Shorthand("term");
}

void LocalizedLabel::SetTerm(std::string term) {
  term_ = std::move(term);
  Show();
}

void LocalizedLabel::OnEnabled() {
  Listen(Localization().onTextsChanged, &LocalizedLabel::Show);
  Listen(Get<LocalizationParameters>(), &LocalizedLabel::Show);
  Show();
}

void LocalizedLabel::OnFieldsChanged() {
  if (IsActiveAndEnabled()) Show();
}

void LocalizedLabel::Show() {
  if (term_.empty()) return;
  // Looked up on each call; without it the term resolves with a default ParameterLookup.
  const Ref<LocalizationParameters> own = Get<LocalizationParameters>();
  Require<LabelBase>().SetText(LocalizedString::Term(term_).Resolve(own ? own->Lookup() : ParameterLookup()));
}

void ShowTerm(LabelBase& label, std::string term) {
  label.Owner().GetOrAdd<LocalizedLabel>()->SetTerm(std::move(term));
}

}  // namespace veltora
