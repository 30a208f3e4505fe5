/*
 * Turns terms into text in the current language, from sources that are searched newest first.
 * LocalizedString::Resolve looks up its term in the service and passes the result to
 * FillParameters, which puts values in place of names in braces. Changes to the language, the
 * sources or the shared parameters raise events, so that listeners can resolve their texts again.
 */
#include "engine/text/localization/localization.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/text/strings.h"

namespace veltora {

bool LocalizationService::SetCurrentLanguage(std::string_view nameOrCode) {
  const std::optional<Language> language = FindLanguage(nameOrCode);
  if (!language) return false;
  if (language->name == current_.name) return true;
  // Set before the events, so that their handlers already see the new language.
  current_ = *language;
  onLanguageChanged.Raise();
  onTextsChanged.Raise();
  return true;
}

std::vector<Language> LocalizationService::Languages(DisabledLanguages disabled) const {
  std::vector<Language> all;
  for (const Ref<TermSource>& source : sources_) {
    for (const Language& language : source->languages) {
      // The first entry listed for a name or code stands for all later ones. A disabled entry that
      // is left out does not count as listed, so a later source can still offer that language.
      const bool isListed = std::ranges::any_of(all, [&](const Language& other) {
        return other.name == language.name || (!other.code.empty() && EqualsIgnoreCase(other.code, language.code));
      });
      if (!isListed && (language.enabled || disabled == DisabledLanguages::Include)) all.push_back(language);
    }
  }
  return all;
}

std::optional<Language> LocalizationService::FindLanguage(std::string_view nameOrCode,
                                                          DisabledLanguages disabled) const {
  // The same choice goes to both calls, and the result is a copy because this list is local.
  const std::vector<Language> all = Languages(disabled);
  const std::optional<std::size_t> index = MatchLanguage(all, nameOrCode, disabled);
  return index ? std::optional(all[*index]) : std::nullopt;
}

bool LocalizationService::HasTerm(std::string_view term) const {
  return std::ranges::any_of(sources_, [&](const Ref<TermSource>& source) { return source->terms.contains(term); });
}

std::optional<std::string> LocalizationService::FindTranslation(std::string_view term, const Language& language) const {
  // A source added later overrides earlier ones, which still supply what it has no text for.
  for (auto source = sources_.rbegin(); source != sources_.rend(); ++source) {
    if (std::optional<std::string> text = (*source)->Find(term, language)) return text;
  }
  return std::nullopt;
}

std::string LocalizationService::FillParameters(std::string_view text, const ParameterLookup& lookup,
                                                ParameterValues values) const {
  std::string filled;
  for (std::size_t close = text.find('}'); close != text.npos; close = text.find('}')) {
    // The nearest '{' before the '}' counts: in "{a {b}" the name is "b".
    const std::size_t open = text.rfind('{', close);
    std::optional<std::string> value;
    if (open != text.npos) value = ParameterValue(text.substr(open + 1, close - open - 1), lookup);
    if (value && values == ParameterValues::Translate) value = FindTranslation(*value).value_or(*value);
    // "Hi {NAME}!" adds "Hi " and the value, and goes on from "!". A name without a value stays as
    // written, braces included. Inserted values are not scanned again, so braces in them cannot
    // cause a loop.
    filled.append(text.substr(0, value ? open : close + 1)).append(value.value_or(""));
    text.remove_prefix(close + 1);
  }
  return filled.append(text);
}

std::optional<std::string> LocalizationService::ParameterValue(std::string_view name,
                                                               const ParameterLookup& lookup) const {
  // The caller's lookup goes before the shared parameters, and may be empty.
  if (std::optional<std::string> value = lookup ? lookup(name) : std::nullopt) return value;
  const auto found = parameters_.find(name);
  return found == parameters_.end() ? std::nullopt : std::optional(found->second);
}

void LocalizationService::SetParameter(const std::string& name, std::string value) {
  // The empty lookup compares with the shared value alone. A name not yet set differs from any
  // value, even an empty one.
  if (ParameterValue(name, {}) == value) return;
  parameters_[name] = std::move(value);
  onTextsChanged.Raise();
}

void LocalizationService::AddSource(Ref<TermSource> source) {
  if (!source || std::ranges::count(sources_, source) > 0) return;
  sources_.push_back(source);
  const std::vector<Language> languages = Languages();
  // The first source to offer a language also chooses the current one, and SetCurrentLanguage then
  // raises the events itself.
  if (current_.name.empty() && !languages.empty()) {
    SetCurrentLanguage(languages.front().name);
  } else {
    onTextsChanged.Raise();
  }
}

void LocalizationService::RemoveSource(Ref<TermSource> source) {
  // The current language stays as it is, even if no remaining source lists it.
  if (std::erase(sources_, source) > 0) onTextsChanged.Raise();
}

std::string Translate(std::string_view term, const ParameterLookup& lookup) {
  return LocalizedString::Term(std::string(term)).Resolve(lookup);
}

std::string TranslateIf(bool isTerm, std::string_view text) { return isTerm ? Translate(text) : std::string(text); }

void LocalizedString::Describe(TypeBuilder<LocalizedString>& type) {
  type.Fields(FIELD(text), FIELD(localize), FIELD(keepParameters));
  type.Properties(SETTER("term", SetTerm));
  type.Shorthand("term");
}

// `text` holds either a term or plain words, and `localize` tells which, so both are set together.
void LocalizedString::SetTerm(std::string term) {
  text = std::move(term);
  localize = true;
}

std::string LocalizedString::Resolve(const ParameterLookup& lookup) const {
  // Plain words are returned untouched, with their braces unfilled.
  if (!localize) return text;
  const LocalizationService& service = Localization();
  // A term without a translation shows as itself, with its parameters still filled.
  return service.FillParameters(service.FindTranslation(text).value_or(text), lookup,
                                keepParameters ? ParameterValues::Keep : ParameterValues::Translate);
}

}  // namespace veltora
