#include "engine/text/localization/language.h"

#include "engine/core/type_builder.h"
#include "engine/text/strings.h"

namespace veltora {

void Language::Describe(TypeBuilder<Language>& type) {
  type.Fields(FIELD(name), FIELD(code), FIELD(enabled));
  type.Shorthand("code");
}

std::optional<std::size_t> MatchLanguage(std::span<const Language> languages, std::string_view nameOrCode,
                                         DisabledLanguages disabled) {
  if (nameOrCode.empty()) return std::nullopt;
  for (const bool exact : {true, false}) {
    const auto matches = [&](std::string_view text) {
      return exact ? EqualsIgnoreCase(text, nameOrCode)
                   : EqualsIgnoreCase(WithoutRegion(text), WithoutRegion(nameOrCode));
    };
    for (std::size_t index = 0; index < languages.size(); ++index) {
      const Language& language = languages[index];
      if (!language.enabled && disabled == DisabledLanguages::Skip) continue;
      if (matches(language.name) || matches(language.code)) return index;
    }
  }
  return std::nullopt;
}

std::string WithoutRegion(std::string_view nameOrCode) {
  const std::size_t region = nameOrCode.find_first_of("-_(/\\[,{");
  return region == nameOrCode.npos ? std::string(nameOrCode) : Trim(nameOrCode.substr(0, region));
}

}  // namespace veltora
