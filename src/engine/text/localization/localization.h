#pragma once

#include <functional>

#include "engine/core/signal.h"
#include "engine/text/culture.h"
#include "engine/text/localization/term_source.h"

namespace veltora {

/// Gives the value of a parameter, or none to leave it to the service's own parameters.
using ParameterLookup = std::function<std::optional<std::string>(std::string_view name)>;

enum class ParameterValues {
  Translate,  ///< A value that is itself a term is translated.
  Keep,
};

/// The interface language and the texts of all loaded term sources. Where two sources have a term, the one loaded
/// later holds, so a product can reword the installation. Languages may be given by name or by code.
class LocalizationService final : public Object {
 public:
  Signal<> onLanguageChanged;
  /// Any translation may differ now: the language, the sources or a parameter changed.
  Signal<> onTextsChanged;

  /// All empty until a source with an enabled language is loaded.
  const Language& Current() const { return current_; }
  const std::string& CurrentLanguage() const { return current_.name; }
  const std::string& CurrentLanguageCode() const { return current_.code; }
  /// False, changing nothing, for a language that no source has. Raises the events only on a real change.
  bool SetCurrentLanguage(std::string_view nameOrCode);

  /// Each language once, in the order of the sources.
  std::vector<Language> Languages(DisabledLanguages disabled = DisabledLanguages::Skip) const;
  /// The region is dropped when no language matches with it.
  std::optional<Language> FindLanguage(std::string_view nameOrCode,
                                       DisabledLanguages disabled = DisabledLanguages::Skip) const;

  /// Whether a source lists the term, even without a text.
  bool HasTerm(std::string_view term) const;
  bool HasTranslation(std::string_view term) const { return FindTranslation(term).has_value(); }
  /// With its parameters left as they are; none when the term has no text.
  std::optional<std::string> FindTranslation(std::string_view term) const { return FindTranslation(term, current_); }
  std::optional<std::string> FindTranslation(std::string_view term, const Language& language) const;

  /// Replaces each "{name}" by the value that `lookup` gives, or else by the service's parameter of that name.
  /// A parameter that has no value stays in the text.
  std::string FillParameters(std::string_view text, const ParameterLookup& lookup = {},
                             ParameterValues values = ParameterValues::Translate) const;
  /// A parameter for every text.
  void SetParameter(const std::string& name, std::string value);

  /// A source calls these itself.
  void AddSource(Ref<TermSource> source);
  void RemoveSource(Ref<TermSource> source);

 private:
  std::optional<std::string> ParameterValue(std::string_view name, const ParameterLookup& lookup) const;

  std::vector<Ref<TermSource>> sources_;
  std::map<std::string, std::string, std::less<>> parameters_;
  Language current_;
};

inline LocalizationService& Localization() { return Slot<LocalizationService>(); }

/// The term in the current language with its parameters filled. A term that has no text stands for itself.
std::string Translate(std::string_view term, const ParameterLookup& lookup = {});
/// For the many fields that come with a "this is a term" flag.
std::string TranslateIf(bool isTerm, std::string_view text);

/// A field that holds either a text or a term. In content a bare string is a term, which shows as written when no
/// source has it; `{"text": "OK", "localize": false}` is never translated.
struct LocalizedString {
  std::string text;
  bool localize = false;
  bool keepParameters = false;  ///< Parameter values are inserted as they are, even those that are terms.

  static LocalizedString Term(std::string term) { return {std::move(term), true}; }
  void SetTerm(std::string term);

  /// What to show now.
  std::string Resolve(const ParameterLookup& lookup = {}) const;

  friend bool operator==(const LocalizedString&, const LocalizedString&) = default;
  static void Describe(TypeBuilder<LocalizedString>& type);
};

}  // namespace veltora
