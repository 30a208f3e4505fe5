/*
 * Finds the first item whose language matches the interface's current one and raises that item's
 * hook alone.
 */
#include "data/language/localize_dispatch.h"

#include "data/language/veltora_text.h"
#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"

namespace veltora {

void LocalizeDispatch::LocalizeDispatchItem::Describe(TypeBuilder<LocalizeDispatchItem>& type) {
  type.Fields(FIELD(lang), FIELD(message));
}

void LocalizeDispatch::Describe(TypeBuilder<LocalizeDispatch>& type) {
  type.Fields(FIELD(items));
  type.Operations(OPERATION(Process));
}

void LocalizeDispatch::Process() {
  // The fallback below calls front(), which needs at least one item.
  if (items.empty()) return;
  // With items "en" and "fr", a current "fr-CA" picks "fr", while "de" matches neither and picks
  // "en".
  const auto found = std::ranges::find_if(items, [](const LocalizeDispatchItem& item) {
    return LocalizationHelper::AreTheSameLanguageCode(item.lang, Localization().CurrentLanguageCode());
  });
  (found == items.end() ? items.front() : *found).message.Raise();
}

}  // namespace veltora
