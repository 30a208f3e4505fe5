/*
 * Finds the language in a list that best fits a name or code. MatchLanguage tries the whole text,
 * then ever shorter codes, then a comparison with the region cut from both sides. Each pass goes
 * over the whole list, so a looser match is taken only when no tighter one exists.
 */
#include "engine/text/localization/language.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/text/strings.h"

namespace veltora {

void Language::Describe(TypeBuilder<Language>& type) {
  type.Fields(FIELD(name), FIELD(code), FIELD(enabled));
  type.Shorthand("code");
}

namespace {

/// "fr_CA" is "fr-CA", in any case.
bool IsSameCode(std::string_view first, std::string_view second) {
  const auto plain = [](char c) { return c == '_' ? '-' : c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  // Only the letters A to Z are folded; other bytes, such as those of accented letters, must be
  // equal.
  return std::ranges::equal(first, second, [&](char a, char b) { return plain(a) == plain(b); });
}

}  // namespace

std::optional<std::size_t> MatchLanguage(std::span<const Language> languages, std::string_view nameOrCode,
                                         DisabledLanguages disabled) {
  if (nameOrCode.empty()) return std::nullopt;
  const auto find = [&](const auto& matches) -> std::optional<std::size_t> {
    for (std::size_t index = 0; index < languages.size(); ++index) {
      const Language& language = languages[index];
      if (!language.enabled && disabled == DisabledLanguages::Skip) continue;
      // The earliest match wins, and its index counts the languages skipped before it.
      if (matches(language.name) || matches(language.code)) return index;
    }
    return std::nullopt;
  };
  // The whole code first, then without its last part while it has parts: "zh-Hant-TW", "zh-Hant".
  for (std::string_view wanted = nameOrCode; !wanted.empty();) {
    if (std::optional<std::size_t> found = find([&](std::string_view text) { return IsSameCode(text, wanted); })) {
      return found;
    }
    const std::size_t last = wanted.find_last_of("-_");
    wanted = last == wanted.npos ? std::string_view() : wanted.substr(0, last);
  }
  // Reached by "fr-CA" when only "fr-FR" is listed: both come down to "fr".
  return find([&](std::string_view text) { return EqualsIgnoreCase(WithoutRegion(text), WithoutRegion(nameOrCode)); });
}

std::string WithoutRegion(std::string_view nameOrCode) {
  const std::size_t region = nameOrCode.find_first_of("-_(/\\[,{");
  // "fr (France)" cut at the bracket leaves a space to trim.
  return region == nameOrCode.npos ? std::string(nameOrCode) : Trim(nameOrCode.substr(0, region));
}

}  // namespace veltora
