/*
 * Reads the number symbols, date names and patterns, sorting order and letter case of a language
 * from the Unicode library, and turns them into the notation that the rest of the text code uses.
 * A culture is a shared pointer to one immutable identity, a name and a locale, plus tables that
 * are filled once on demand, so copies share what any of them has read. Names of the system's
 * locales go through `OfLocale`, which reduces them to a language and country and passes them to
 * `Named`. The current culture is the chosen one in its slot, or else the device's.
 */
#include "engine/text/culture.h"

#include <unicode/coll.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

// Only a view: the text must outlive the call that the piece is passed to.
icu::StringPiece Piece(std::string_view text) { return {text.data(), static_cast<int>(text.size())}; }

std::string Utf8(const icu::UnicodeString& text) {
  std::string utf8;
  return text.toUTF8String(utf8);
}

/// Drops direction marks and widens the narrow no-break space, which many fonts lack.
std::string Plain(icu::UnicodeString text) {
  for (const char16_t mark : {u'\u200E', u'\u200F', u'\u061C'}) text.findAndReplace(icu::UnicodeString(mark), {});
  return Utf8(text.findAndReplace(icu::UnicodeString(u'\u202F'), icu::UnicodeString(u'\u00A0')));
}

void Check(UErrorCode status, const icu::Locale& locale) {
  if (U_FAILURE(status)) throw Error("Cannot load the culture \"{}\": {}", locale.getName(), u_errorName(status));
}

// Leaves both strings as they were when the library's format is not a `DecimalFormat`, so the
// defaults of `NumberSymbols` stay.
void ReadAffixes(const icu::Locale& locale, UNumberFormatStyle style, std::string& prefix, std::string& suffix) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, style, status));
  Check(status, locale);
  if (const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format.get())) {
    icu::UnicodeString affix;
    prefix = Plain(decimal->getPositivePrefix(affix));
    suffix = Plain(decimal->getPositiveSuffix(affix));
  }
}

NumberSymbols ReadNumberSymbols(icu::Locale locale) {
  UErrorCode status = U_ZERO_ERROR;
  // Asks for the symbols that go with the digits 0 to 9, since a locale such as an Arabic one may
  // otherwise give those of its own digits. The locale is a copy, so the caller's stays without
  // the keyword.
  locale.setKeywordValue("numbers", "latn", status);
  const icu::DecimalFormatSymbols source(locale, status);
  Check(status, locale);
  NumberSymbols symbols{.decimal = Plain(source.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)),
                        .group = Plain(source.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol)),
                        .minus = Plain(source.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol))};
  ReadAffixes(locale, UNUM_PERCENT, symbols.percentPrefix, symbols.percentSuffix);
  ReadAffixes(locale, UNUM_CURRENCY, symbols.currencyPrefix, symbols.currencySuffix);
  return symbols;
}

/// Turns a pattern of the Unicode library into the notation of `FormatDate`.
std::string TranslatePattern(std::string_view pattern) {
  // Works on runs of one character: "EEEE, d MMMM y" becomes "dddd, d MMMM yyyy", and "h:mm a"
  // becomes "h:mm tt". Letters that mean the same in both notations, such as d, M, H, h, m and s,
  // are copied with their count.
  std::string translated;
  bool quoted = false;
  for (std::size_t at = 0; at < pattern.size();) {
    const char letter = pattern[at];
    const std::size_t count = std::min(pattern.find_first_not_of(letter, at), pattern.size()) - at;
    at += count;
    // An odd run of quotes opens or closes literal text, while a doubled quote stands for an
    // apostrophe and changes nothing. Letters within quotes must not be translated.
    if (letter == '\'' && count % 2 == 1) quoted = !quoted;
    if (quoted || !Contains("yEcLaBKkG/", {&letter, 1})) {
      translated.append(count, letter);
    } else if (letter == 'y') {
      translated += "yyyy";
    } else if (letter == 'E' || letter == 'c') {
      translated += "dddd";
    } else if (letter == 'a' || letter == 'B') {
      translated += "tt";
    } else if (letter == '/') {
      // Quoted, because `FormatDate` would replace a bare slash with the culture's date separator.
      translated += "'/'";
    } else if (letter != 'G') {
      // L, a month that stands alone, becomes M; K, an hour of the half day, becomes h; k, an hour
      // of the full day, becomes H. The era, G, is dropped.
      translated.append(count, letter == 'L' ? 'M' : letter == 'K' ? 'h' : 'H');
    }
  }
  return translated;
}

// NOLINTBEGIN(bugprone-pointer-arithmetic-on-polymorphic-object): arrays that the library made of these very types
void ReadDateNames(const icu::Locale& locale, DateSymbols& symbols) {
  using Source = icu::DateFormatSymbols;
  UErrorCode status = U_ZERO_ERROR;
  const Source source(locale, status);
  Check(status, locale);
  int count = 0;
  // Taking twelve names relies on the Gregorian calendar that `Dates` sets in the locale; other
  // calendars may have another number of months.
  std::transform(source.getMonths(count), source.getMonths(count) + 12, symbols.months.begin(), Plain);
  std::transform(source.getShortMonths(count), source.getShortMonths(count) + 12, symbols.shortMonths.begin(), Plain);
  // The library numbers the weekdays from 1 and leaves entry 0 unused, so the offset puts Sunday
  // at index 0, where `DayOfWeek` expects it.
  const icu::UnicodeString* days = source.getWeekdays(count) + UCAL_SUNDAY;
  std::transform(days, days + 7, symbols.days.begin(), Plain);
  days = source.getShortWeekdays(count) + UCAL_SUNDAY;
  std::transform(days, days + 7, symbols.shortDays.begin(), Plain);
  symbols.am = Plain(source.getAmPmStrings(count)[0]);
  symbols.pm = Plain(source.getAmPmStrings(count)[1]);
}
// NOLINTEND(bugprone-pointer-arithmetic-on-polymorphic-object)

void ReadDatePatterns(const icu::Locale& locale, DateSymbols& symbols) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  Check(status, locale);
  // The fields only say what to show; the library picks their order and punctuation for the
  // locale. No-break spaces become plain ones here, so that a typed date can match the pattern.
  const auto pattern = [&](const char* fields) {
    return TranslatePattern(ReplaceAll(Plain(generator->getBestPattern(fields, status)), "\u00A0", " "));
  };
  symbols.shortDate = pattern("yMd");
  symbols.longDate = pattern("yMMMMEEEEd");
  // The j stands for the hour in the cycle that the locale prefers, of 12 or 24 hours.
  symbols.shortTime = pattern("jm");
  symbols.longTime = pattern("jms");
  symbols.monthDay = pattern("MMMMd");
  symbols.yearMonth = pattern("yMMMM");
  // Takes the first of these marks in the short date: "d.M.yyyy" gives a point. With none of them,
  // the default slash stays.
  const std::size_t separator = symbols.shortDate.find_first_of("/.-");
  if (separator != std::string::npos) symbols.dateSeparator = symbols.shortDate[separator];
}

// A language tag can be well formed and still name no language that the library has data for. Only
// the language is compared, so a known one passes with any region.
bool IsKnownLanguage(const icu::Locale& locale) {
  int count = 0;
  const icu::Locale* known = icu::Locale::getAvailableLocales(count);
  // NOLINTNEXTLINE(bugprone-pointer-arithmetic-on-polymorphic-object): an array that the library made
  return std::any_of(known, known + count, [&](const icu::Locale& other) {
    return std::string_view(other.getLanguage()) == locale.getLanguage();
  });
}

struct ChosenCulture {
  Culture culture;
};

}  // namespace

/// Each table is read on first use, which keeps the start of the program quick.
struct Culture::Data {
  // Empty marks the invariant culture, for which `Numbers` and `Dates` keep the default symbols
  // and patterns.
  std::string name;
  icu::Locale locale = icu::Locale::getEnglish();
  // Mutable, since the cultures hold this data as const and still fill it on first use. Each flag
  // guards the one table beside it against threads that ask at the same time; a read that throws
  // leaves its flag unset, and the next call tries again.
  mutable std::once_flag numbersRead, datesRead, collatorMade;
  mutable NumberSymbols numbers;
  mutable DateSymbols dates;
  mutable std::unique_ptr<icu::Collator> collator;
};

Culture::Culture() : Culture(Invariant()) {}

const Culture& Culture::Invariant() {
  static const Culture invariant(std::make_shared<Data>());
  return invariant;
}

// Worked out once, so a later change of the environment has no effect on it.
const Culture& Culture::Device() {
  // Not the Unicode library's own default, which an empty LC_ALL leaves without a language, so that French texts
  // would show their numbers with an English decimal point.
  static const Culture device = OfLocale(EnvironmentLocale()).value_or(Invariant());
  return device;
}

std::optional<Culture> Culture::OfLocale(std::string_view locale) {
  // Cuts off region, encoding and variant for the test below, so "C.UTF-8" counts as the plain C
  // locale too.
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  if (language.empty() || language == "C" || language == "POSIX") return Named("en-US");
  const icu::Locale system = icu::Locale::createCanonical(std::string(locale).c_str());
  // Keeps the language and country alone: "de_DE.UTF-8@euro" becomes "de_DE", which `Named` turns
  // into "de-DE".
  const icu::Locale withoutVariant(system.getLanguage(), system.getCountry());
  return Named(withoutVariant.getName());
}

std::optional<Culture> Culture::Named(std::string_view name) {
  if (name.empty()) return Invariant();
  UErrorCode status = U_ZERO_ERROR;
  auto data = std::make_shared<Data>();
  data->locale = icu::Locale::forLanguageTag(ReplaceAll(name, "_", "-"), status);
  // The name is written back from the parsed locale, so "FR_fr" is kept as "fr-FR". A failure of
  // the parse above stays in the status and is tested once below.
  data->name = data->locale.toLanguageTag<std::string>(status);
  if (U_FAILURE(status) || !IsKnownLanguage(data->locale)) return std::nullopt;
  return Culture(std::move(data));
}

const std::string& Culture::Name() const { return data_->name; }

std::string Culture::EnglishLanguageName() const {
  icu::UnicodeString name;
  return Utf8(data_->locale.getDisplayLanguage(icu::Locale::getEnglish(), name));
}

const NumberSymbols& Culture::Numbers() const {
  if (!Name().empty()) std::call_once(data_->numbersRead, [&] { data_->numbers = ReadNumberSymbols(data_->locale); });
  return data_->numbers;
}

const DateSymbols& Culture::Dates() const {
  // The invariant culture takes its names from the English locale but keeps the default patterns.
  std::call_once(data_->datesRead, [&] {
    icu::Locale gregorian = data_->locale;
    UErrorCode status = U_ZERO_ERROR;
    // `DateFields` counts years and months of the Gregorian calendar, while a locale such as the
    // Thai one would bring patterns for its own.
    gregorian.setKeywordValue("calendar", "gregorian", status);
    ReadDateNames(gregorian, data_->dates);
    if (!Name().empty()) ReadDatePatterns(gregorian, data_->dates);
  });
  return data_->dates;
}

int Culture::Compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  // Making a collator is costly next to a comparison, so it is kept for all copies of the culture.
  std::call_once(data_->collatorMade, [&] {
    data_->collator.reset(icu::Collator::createInstance(data_->locale, status));
    Check(status, data_->locale);
  });
  return data_->collator->compareUTF8(Piece(a), Piece(b), status);
}

// Follows the language's own rules: in Turkish, "I" becomes a dotless "ı". The length may change,
// as when `ToUpper` makes "SS" of "ß".
std::string Culture::ToLower(std::string_view text) const {
  return Utf8(icu::UnicodeString::fromUTF8(Piece(text)).toLower(data_->locale));
}

std::string Culture::ToUpper(std::string_view text) const {
  return Utf8(icu::UnicodeString::fromUTF8(Piece(text)).toUpper(data_->locale));
}

// The view points into the environment itself, so it holds only until that variable is changed.
std::string_view EnvironmentLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return {};
}

// The reference may point into the slot, where a later `SetCurrentCulture` overwrites the value;
// copy the culture to keep it.
const Culture& CurrentCulture() {
  const ChosenCulture* chosen = FindSlot<ChosenCulture>();
  return chosen ? chosen->culture : Culture::Device();
}

void SetCurrentCulture(std::string_view name) {
  // Looked up before the slot is touched, so an unknown name throws and leaves the former choice
  // in place.
  const std::optional<Culture> culture = Culture::Named(name);
  if (!culture) throw Error("Unknown culture \"{}\"", name);
  Slot<ChosenCulture>().culture = *culture;
}

}  // namespace veltora
