/*
 * Reduces language codes to the part before the region, and uses that to choose among the
 * translations a text carries.
 */
#include "data/language/veltora_text.h"

#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"

namespace veltora {

namespace LocalizationHelper {

std::string GetLanguageCodeWithoutRegion(std::string_view language) { return WithoutRegion(language); }

std::string CurrentLanguageCodeWithoutRegion() { return WithoutRegion(Localization().CurrentLanguageCode()); }

// Both sides are trimmed before they are compared, so "fr-FR" and "FR_ca" match.
bool AreTheSameLanguageCode(std::string_view first, std::string_view second) {
  return EqualsIgnoreCase(WithoutRegion(first), WithoutRegion(second));
}

}  // namespace LocalizationHelper

void VeltoraText::VeltoraTextEntry::Describe(TypeBuilder<VeltoraTextEntry>& type) {
  type.Fields(FIELD(language), FIELD(text));
  type.Shorthand("text");
}

void VeltoraText::Describe(TypeBuilder<VeltoraText>& type) {
  type.Fields(FIELD(entries));
  type.Shorthand("entries");
}

std::string VeltoraText::GetText(std::string_view lang) const {
  // Entries are tried in order, so of "fr-FR" and "fr-CA" the earlier one answers every French
  // request.
  for (const VeltoraTextEntry& entry : entries) {
    if (LocalizationHelper::AreTheSameLanguageCode(entry.language, lang)) return entry.text;
  }
  // With entries "en" and "fr", a request for "de" gets the "en" text.
  return entries.empty() ? std::string() : entries.front().text;
}

std::string VeltoraText::GetText() const { return GetText(Localization().CurrentLanguageCode()); }

}  // namespace veltora
