// Language codes from outside: the desktop's locale and its list of languages, and the codes that content and the
// user give, matched against the content's languages.
#include <vector>

#include "engine/system/device.h"
#include "engine/text/localization/language.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(language) {
  const SystemLanguage spoken = LanguageOfLocale(text);
  if (static_cast<int>(spoken) < 0 || spoken > SystemLanguage::Unknown) throw Error("A locale read as no language");
  // The content's languages are the input's lines, and the last line the code wanted of them.
  std::vector<Language> languages;
  std::string_view rest = text;
  std::string_view wanted = rest;
  for (std::size_t line = 0; !rest.empty(); ++line) {
    wanted = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(wanted.size() + 1, rest.size()));
    languages.push_back({.name = line % 3 == 0 ? std::string() : std::string(wanted),
                         .code = std::string(wanted),
                         .enabled = line % 2 == 0});
  }
  for (const DisabledLanguages disabled : {DisabledLanguages::Skip, DisabledLanguages::Include}) {
    if (const std::optional<std::size_t> found = MatchLanguage(languages, wanted, disabled)) {
      if (*found >= languages.size()) throw Error("A language was matched past the end of the list");
      if (disabled == DisabledLanguages::Skip && !languages[*found].enabled) {
        throw Error("A disabled language was matched");
      }
    }
  }
  WithoutRegion(text);
}
