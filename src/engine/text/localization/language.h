#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace veltora {

/// One column of a term source. In content: "fr", or ["Français", "fr"].
struct Language {
  std::string name;  ///< When left out, the English name for `code`.
  std::string code;
  bool enabled = true;  ///< A disabled language is not offered and cannot become current.

  static void Describe(TypeBuilder<Language>& type);
};

enum class DisabledLanguages { Skip, Include };

/// The index of the language with this name or code, in any case; failing that, of the first that differs from it only
/// by region.
std::optional<std::size_t> MatchLanguage(std::span<const Language> languages, std::string_view nameOrCode,
                                         DisabledLanguages disabled = DisabledLanguages::Skip);

/// "fr" for "fr-FR", "fr_FR" and "fr (France)". A text with no region is returned as it is.
std::string WithoutRegion(std::string_view nameOrCode);

}  // namespace veltora
