/*
 * Writes numbers with the symbols of a culture and reads them back. Writing turns the value into a
 * `Decimal`, rounds it in decimal digits, places separators, exponent and currency or percent
 * marks, and puts the sign in front last; a format that is no standard letter goes to
 * `FormatByPattern`. Reading consumes the text from the front and rebuilds it in a plain form with
 * an ASCII sign and point, which `std::from_chars` must then accept as a whole.
 */
#include "engine/text/numbers.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/text/decimal.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

constexpr std::string_view kDigits = "0123456789";

struct StandardFormat {
  char letter = 'G';  ///< In capitals.
  bool lowerCase = false;
  std::optional<int> precision;
};

/// None when `format` is a pattern.
std::optional<StandardFormat> ReadStandardFormat(std::string_view format) {
  if (format.empty()) return StandardFormat();
  const char letter = ToUpperAscii(format.substr(0, 1)).front();
  // At most two digits may follow the letter, so "N2" is a standard format while "G100" and
  // "#,##0" are patterns.
  if (letter < 'A' || letter > 'Z' || format.size() > 3 || format.find_first_not_of(kDigits, 1) != format.npos) {
    return std::nullopt;
  }
  // With no digits after the letter `ParseInt` gives none, which leaves the precision to the
  // defaults in `Magnitude`.
  return StandardFormat{letter, letter != format.front(), ParseInt(format.substr(1))};
}

std::string Digits(const Decimal& number, int minimumDecimals, const NumberSymbols& symbols, bool grouped = false) {
  std::string text = number.Whole(1);
  // Works from the right, so that an insertion does not shift the places still to come: "1234567"
  // becomes "1234,567" at 4 and "1,234,567" at 1.
  for (auto at = std::ssize(text) - 3; grouped && at > 0; at -= 3) text.insert(at, symbols.group);
  const std::string fraction = number.Fraction(minimumDecimals);
  return fraction.empty() ? text : text + symbols.decimal + fraction;
}

std::string Scientific(Decimal number, int minimumDecimals, int exponentDigits, bool lowerCase,
                       const NumberSymbols& symbols) {
  const int exponent = number.Exponent();
  // Leaves one digit before the point: 1230 has exponent 3 and becomes 1.23. The width below
  // counts the sign, so three exponent digits are written as "+003".
  number.MultiplyByPowerOfTen(-exponent);
  return fmt::format("{}{}{:+0{}}", Digits(number, minimumDecimals, symbols), lowerCase ? 'e' : 'E', exponent,
                     exponentDigits + 1);
}

/// Rounds `number` and writes it without its sign.
std::string Magnitude(Decimal& number, StandardFormat format, int generalDigits, const NumberSymbols& symbols) {
  // These defaults serve the letters with fixed decimals; 'G' looks at `precision` itself.
  const int decimals = format.precision.value_or(format.letter == 'E' ? 6 : 2);
  switch (format.letter) {
    case 'G':
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): an unset precision is not above 0
      if (format.precision > 0) generalDigits = *format.precision;
      // For 1234.5 with "G3" this gives 1230, whose exponent 3 is not below 3 digits, so the
      // result is "1.23E+03". 'R' enters below and skips the rounding.
      number.RoundToDigits(generalDigits);
      [[fallthrough]];
    case 'R':
      // Small numbers stay plain down to exponent -4: 0.0001 is written as it is, 0.00001 as
      // "1E-05".
      if (number.Exponent() > -5 && number.Exponent() < generalDigits) return Digits(number, 0, symbols);
      return Scientific(number, 0, 2, format.lowerCase, symbols);
    case 'E':
      // One digit stands before the point, so "E2" keeps three significant digits.
      number.RoundToDigits(decimals + 1);
      return Scientific(number, decimals, 3, format.lowerCase, symbols);
    case 'F':
    case 'N':
      number.RoundToDecimals(decimals);
      return Digits(number, decimals, symbols, format.letter == 'N');
    case 'C':
      number.RoundToDecimals(decimals);
      return symbols.currencyPrefix + Digits(number, decimals, symbols, true) + symbols.currencySuffix;
    case 'P':
      // Scaling comes before rounding, so that the precision counts decimals of the percentage:
      // 0.126 with "P0" is 12.6 and then 13.
      number.MultiplyByPowerOfTen(2);
      number.RoundToDecimals(decimals);
      return symbols.percentPrefix + Digits(number, decimals, symbols, true) + symbols.percentSuffix;
    default:
      // 'D' and 'X' also end here for a float or a double, since the integer overload handles them
      // before it gets this far.
      throw Error("\"{}\" is not a format for this kind of number", format.letter);
  }
}

std::string FormatDecimal(Decimal number, std::string_view format, int generalDigits, const NumberSymbols& symbols) {
  const std::optional<StandardFormat> standard = ReadStandardFormat(format);
  if (!standard) return FormatByPattern(number, format, symbols);
  // `Magnitude` rounds `number` in place, so it must run before the sign is read on the next line.
  // The minus goes before the whole magnitude, currency prefix included.
  const std::string magnitude = Magnitude(number, *standard, generalDigits, symbols);
  return number.negative ? symbols.minus + magnitude : magnitude;
}

template <class Real>
std::string FormatReal(Real value, std::string_view format, int generalDigits, const NumberSymbols& symbols) {
  // Values without digits ignore the format.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return (value < 0 ? symbols.minus : "") + "Infinity";
  char shortest[32];
  // Writes the fewest digits that read back as the same `Real`. The type matters: a float 0.1
  // gives "1e-01", while widened to double it would bring along digits of its binary error.
  const char* end = std::to_chars(shortest, std::end(shortest), value, std::chars_format::scientific).ptr;
  return FormatDecimal(Decimal::Parse({shortest, end}), format, generalDigits, symbols);
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  // An empty prefix counts as absent. Otherwise a culture without a group separator would keep the
  // loop in `ParseReal` running forever.
  if (prefix.empty() || !text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::string_view TakeDigits(std::string_view& text) {
  const std::string_view digits = text.substr(0, text.find_first_not_of(kDigits));
  text.remove_prefix(digits.size());
  return digits;
}

/// "-" or nothing.
std::string TakeSign(std::string_view& text, const NumberSymbols& symbols) {
  // Both the ASCII hyphen and the culture's own minus become "-", the one form that `from_chars`
  // knows. A plus is dropped, because `from_chars` rejects it in front of a number.
  if (TakePrefix(text, "-") || TakePrefix(text, symbols.minus)) return "-";
  TakePrefix(text, "+");
  return "";
}

bool TakeGroupSeparator(std::string_view& text, const NumberSymbols& symbols) {
  // Nobody types a no-break space.
  const bool isSpace = IsBlank(symbols.group);
  return TakePrefix(text, symbols.group) || (isSpace && (TakePrefix(text, " ") || TakePrefix(text, "\u202F")));
}

/// Drops the currency symbol and turns parentheses or a trailing sign into a leading sign.
std::string WithLeadingSign(std::string_view written, const NumberSymbols& symbols) {
  // With "$" as the symbol, "($5.00)" becomes "(5.00)" here and "-5.00" on the next line; "5-"
  // becomes "-5".
  std::string text = Trim(ReplaceAll(written, Trim(symbols.currencyPrefix + symbols.currencySuffix), ""));
  if (text.starts_with('(') && text.ends_with(')')) return "-" + Trim(text.substr(1, text.size() - 2));
  if (text.ends_with('-') || text.ends_with('+')) return text.back() + Trim(text.substr(0, text.size() - 1));
  return text;
}

template <class Number>
std::optional<Number> ReadWhole(const std::string& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // `from_chars` stops at the first character that does not fit, so without the check of `end` a
  // text with something left over would pass.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view written, const Culture& culture) {
  const std::string trimmed = Trim(written);
  // A view into `trimmed`, which has to outlive it.
  std::string_view text = trimmed;
  std::string plain = TakeSign(text, culture.Numbers());
  plain += TakeDigits(text);
  return text.empty() ? ReadWhole<Int>(plain) : std::nullopt;
}

template <class Real>
std::optional<Real> ParseReal(std::string_view written, const NumberSymbols& symbols, NumberStyle style) {
  const std::string trimmed = style == NumberStyle::Any ? WithLeadingSign(written, symbols) : Trim(written);
  std::string_view text = trimmed;
  std::string plain = TakeSign(text, symbols);
  // The sign has been taken already, so "-Infinity" is put together again from "-" and the rest.
  if (text == "NaN" || text == "Infinity") return ReadWhole<Real>(plain.append(text));

  const std::string_view firstDigits = TakeDigits(text);
  plain += firstDigits;
  // Needs a digit first, so ",5" is refused where the comma groups. The size of the groups is not
  // checked: "1,23" reads as 123.
  while (style != NumberStyle::Plain && !firstDigits.empty() && TakeGroupSeparator(text, symbols)) {
    plain += TakeDigits(text);
  }
  if (TakePrefix(text, symbols.decimal)) plain.append(".").append(TakeDigits(text));
  if (TakePrefix(text, "e") || TakePrefix(text, "E")) {
    // The exponent's sign and digits are taken in separate statements because both advance `text`.
    // In the invariant form "1,234.5e+3" ends up as "1234.5e3".
    plain += "e" + TakeSign(text, symbols);
    plain += TakeDigits(text);
  }
  if (!text.empty()) return std::nullopt;
  if (const std::optional<Real> value = ReadWhole<Real>(plain)) return value;
  // Too small to tell from zero is not a failure; too large is.
  const std::optional<long double> wide = ReadWhole<long double>(plain);
  // `from_chars` reports too large and too small alike, and the wider type tells them apart: for a
  // float, "1e-60" is below 1 and becomes 0, while "1e60" gives none.
  if (wide && std::abs(*wide) < 1) return static_cast<Real>(*wide);
  return std::nullopt;
}

}  // namespace

std::string FormatNumber(float value, std::string_view format, const Culture& culture) {
  return FormatReal(value, format, 7, culture.Numbers());
}

std::string FormatNumber(double value, std::string_view format, const Culture& culture) {
  return FormatReal(value, format, 15, culture.Numbers());
}

std::string FormatNumber(std::int64_t value, std::string_view format, const Culture& culture) {
  // Goes through text instead of a double, which could not hold all 19 digits.
  const Decimal number = Decimal::Parse(std::to_string(value));
  const std::optional<StandardFormat> standard = ReadStandardFormat(format);
  // A missing precision and a precision of 0 both mean at least one digit.
  const int width = standard ? std::max(standard->precision.value_or(1), 1) : 1;
  if (standard && standard->letter == 'D') return (value < 0 ? culture.Numbers().minus : "") + number.Whole(width);
  if (standard && standard->letter == 'X') {
    // A negative value that fits an int is written in 32 bits: -1 gives "FFFFFFFF" and not sixteen
    // digits. Values below that range use all 64.
    const bool isNarrow = value < 0 && value >= std::numeric_limits<int>::min();
    const std::uint64_t bits = isNarrow ? static_cast<std::uint32_t>(value) : static_cast<std::uint64_t>(value);
    const std::string hexadecimal = fmt::format("{:0{}X}", bits, width);
    return standard->lowerCase ? ToLowerAscii(hexadecimal) : hexadecimal;
  }
  // An int64 has at most 19 digits, so "G" without a precision neither rounds it nor turns to an
  // exponent.
  return FormatDecimal(number, format, 19, culture.Numbers());
}

std::optional<bool> ParseBool(std::string_view text) {
  const std::string word = ToLowerAscii(Trim(text));
  if (word != "true" && word != "false") return std::nullopt;
  return word == "true";
}

std::optional<int> ParseInt(std::string_view text, const Culture& culture) { return ParseInteger<int>(text, culture); }

std::optional<std::int64_t> ParseInt64(std::string_view text, const Culture& culture) {
  return ParseInteger<std::int64_t>(text, culture);
}

std::optional<float> ParseFloat(std::string_view text, const Culture& culture, NumberStyle style) {
  return ParseReal<float>(text, culture.Numbers(), style);
}

std::optional<double> ParseDouble(std::string_view text, const Culture& culture, NumberStyle style) {
  return ParseReal<double>(text, culture.Numbers(), style);
}

}  // namespace veltora
