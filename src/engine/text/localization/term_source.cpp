/*
 * Looks up a term in one table of translations and ties that table to the localization service.
 * Enabling fills in missing language names before the table joins the service, and destruction
 * takes it out again. A lookup picks the column of the asked language, first by code and then by
 * name, and falls back to the first text that is not empty.
 */
#include "engine/text/localization/term_source.h"

#include "engine/core/type_builder.h"
#include "engine/text/culture.h"
#include "engine/text/localization/localization.h"

namespace veltora {
namespace {

/// "French" for "fr", "French (CA)" for "fr-CA".
std::string NameForCode(const std::string& code) {
  const std::optional<Culture> culture = Culture::Named(code);
  if (!culture || code.empty()) return code;
  const std::size_t region = culture->Name().find('-');
  if (region == std::string::npos) return culture->EnglishLanguageName();
  return fmt::format("{} ({})", culture->EnglishLanguageName(), culture->Name().substr(region + 1));
}

}  // namespace

void TermSource::Describe(TypeBuilder<TermSource>& type) { type.Fields(FIELD(languages), FIELD(terms)); }

void TermSource::OnEnabled() {
  for (Language& language : languages) {
    // A name given in content is kept.
    if (language.name.empty()) language.name = NameForCode(language.code);
  }
  Localization().AddSource(this);
}

void TermSource::OnDestroyed() { Localization().RemoveSource(this); }

std::string TermSource::Translate(std::string_view term) const {
  return Find(term, Localization().Current()).value_or(std::string(term));
}

std::optional<std::string> TermSource::Find(std::string_view term, const Language& language) const {
  const auto found = terms.find(term);
  if (found == terms.end()) return std::nullopt;
  const std::vector<std::string>& texts = found->second;

  std::optional<std::size_t> column = MatchLanguage(languages, language.code);
  if (!column) column = MatchLanguage(languages, language.name);
  // A row may be shorter than `languages`: with texts {"OK"} under en and fr, French is column 1,
  // past the end, and the loop below gives "OK".
  if (column && *column < texts.size() && !texts[*column].empty()) return texts[*column];
  for (const std::string& text : texts) {
    if (!text.empty()) return text;
  }
  return std::nullopt;
}

}  // namespace veltora
