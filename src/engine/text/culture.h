#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veltora {

struct NumberSymbols {
  std::string decimal = ".";
  std::string group = ",";
  std::string minus = "-";
  std::string percentPrefix;
  std::string percentSuffix = " %";
  std::string currencyPrefix = "¤";
  std::string currencySuffix;
};

/// Names and standard patterns, in the notation of `FormatDate`. Weeks start on Sunday.
struct DateSymbols {
  std::array<std::string, 12> months, shortMonths;
  std::array<std::string, 7> days, shortDays;
  std::string am = "AM", pm = "PM";
  std::string dateSeparator = "/";
  std::string shortDate = "MM'/'dd'/'yyyy", longDate = "dddd, dd MMMM yyyy";
  std::string shortTime = "HH:mm", longTime = "HH:mm:ss";
  std::string monthDay = "MMMM dd", yearMonth = "yyyy MMMM";
};

/// The conventions of a language and region. Cheap to copy, and safe to use from any thread.
class Culture {
 public:
  /// The invariant culture.
  Culture();
  /// For text that programs read: a decimal point, English names.
  static const Culture& Invariant();
  /// The one that the user's system is set to: that of `EnvironmentLocale()`.
  static const Culture& Device();
  /// The one that a locale of the system names: "de_DE.UTF-8@euro" is "de-DE"; the plain C locale, or none, "en-US".
  /// A language that the culture tables lack gives none.
  static std::optional<Culture> OfLocale(std::string_view locale);
  /// By a name such as "fr-FR" or "fr", in any case. "" is the invariant culture; an unknown name gives none.
  static std::optional<Culture> Named(std::string_view name);

  /// "fr-FR"; empty for the invariant culture.
  const std::string& Name() const;
  /// "French"
  std::string EnglishLanguageName() const;
  const NumberSymbols& Numbers() const;
  const DateSymbols& Dates() const;

  /// Negative, zero or positive, in the order of a dictionary: "a" < "B" < "é" < "f". Case only breaks ties.
  int Compare(std::string_view a, std::string_view b) const;
  std::string ToLower(std::string_view text) const;
  std::string ToUpper(std::string_view text) const;

 private:
  struct Data;
  explicit Culture(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

  std::shared_ptr<const Data> data_;
};

/// The locale that the environment names for what a person reads: LC_ALL, else LC_MESSAGES, else LANG, an empty one
/// counting as unset, as the C library reads them. Empty where none is set.
std::string_view EnvironmentLocale();

/// The device's culture, unless the running application was given another. Main thread only.
const Culture& CurrentCulture();
/// Lasts until the application ends. Throws for an unknown name.
void SetCurrentCulture(std::string_view name);

/// The order of every sorted list that a person sees: `std::ranges::stable_sort(names, CultureLess())`.
struct CultureLess {
  Culture culture = CurrentCulture();
  bool operator()(std::string_view a, std::string_view b) const { return culture.Compare(a, b) < 0; }
};

}  // namespace veltora
