#pragma once

#include <map>
#include <vector>

#include "engine/core/asset.h"
#include "engine/text/localization/language.h"

namespace veltora {

/// A table of translations. It joins the localization service when it is loaded and leaves with its bundle.
///
///     {"type": "TermSource", "languages": ["en", "fr"], "terms": {"OK": ["OK", "D'accord"]}}
class TermSource final : public DataAsset {
 public:
  std::vector<Language> languages;
  /// Each term's texts, in the order of `languages`. An empty or missing text falls back to the term's first one.
  std::map<std::string, std::vector<std::string>, std::less<>> terms;

  /// The term in the current language, with its parameters left as they are; the term itself when it has no text here.
  std::string Translate(std::string_view term) const;
  /// None when the term has no text at all.
  std::optional<std::string> Find(std::string_view term, const Language& language) const;

  static void Describe(TypeBuilder<TermSource>& type);

 private:
  void OnEnabled() override;
  void OnDestroyed() override;
};

}  // namespace veltora
