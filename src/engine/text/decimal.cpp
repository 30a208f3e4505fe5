/*
 * Writes a number through a pattern such as "#,##0.00;(0)" by working on its decimal digits as
 * text. FormatByPattern cuts the pattern into sections for positive, negative and zero, and Fit
 * scales and rounds the digits to the places of the chosen one. Write then walks that section's
 * tokens and deals the digits out to them. Zero is tested for only after the rounding, because a
 * small number may lose all its digits there.
 */
#include "engine/text/decimal.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/text/strings.h"

namespace veltora {
namespace {

struct Token {
  enum Kind { Text, WholePlace, Point, FractionPlace, Exponent } kind;
  // The literal to write for Text; for Exponent, the letter and the character after it, "E+" or
  // "E0".
  std::string text;
};

/// One of the ';'-separated sections of a pattern.
struct Section {
  std::vector<Token> tokens;
  int wholePlaces = 0, requiredWhole = 0;
  int fractionPlaces = 0, requiredFraction = 0;
  int exponentDigits = 0;
  int powerOfTen = 0;
  bool grouped = false;
};

/// The length of an exponent such as "E+00" at the start of `text`, or 0.
std::size_t ExponentLength(std::string_view text) {
  if (text.size() < 2 || (text[0] != 'E' && text[0] != 'e')) return 0;
  const std::size_t zeros = text[1] == '+' || text[1] == '-' ? 2 : 1;
  // A letter with no zero behind it is plain text: "E+00" gives 4, "E+" gives 0.
  const std::size_t end = std::min(text.find_first_not_of('0', zeros), text.size());
  return end > zeros ? end : 0;
}

/// Takes one character, or the text that a quote or a backslash protects.
std::string TakeText(std::string_view& pattern) {
  const char first = pattern.front();
  pattern.remove_prefix(1);
  if (first != '\\' && first != '\'' && first != '"') return {first};
  // A quote that is never closed protects the rest of the pattern, any ';' included.
  const std::string text(pattern.substr(0, first == '\\' ? 1 : pattern.find(first)));
  pattern.remove_prefix(std::min(pattern.size(), text.size() + (first == '\\' ? 0 : 1)));
  return text;
}

/// Takes everything up to and including the next ';'.
Section TakeSection(std::string_view& pattern) {
  Section section;
  bool afterPoint = false;
  int commas = 0;
  while (!pattern.empty() && pattern.front() != ';') {
    const char c = pattern.front();
    std::size_t used = 1;
    if ((c == '0' || c == '#') && afterPoint) {
      ++section.fractionPlaces;
      // The last '0' decides, so "0.0#0" requires three decimals.
      if (c == '0') section.requiredFraction = section.fractionPlaces;
      section.tokens.push_back({Token::FractionPlace});
    } else if (c == '0' || c == '#') {
      ++section.wholePlaces;
      // From the first '0' on, each whole place is required: "#0#" writes 5 as "05".
      if (c == '0' || section.requiredWhole > 0) ++section.requiredWhole;
      // Commas mean grouping only once another whole place follows. Those still pending at the end
      // of the section divide by a thousand each: "0,," writes 5000000 as "5".
      if (std::exchange(commas, 0) > 0) section.grouped = true;
      section.tokens.push_back({Token::WholePlace});
    } else if (c == '.') {
      if (!std::exchange(afterPoint, true)) section.tokens.push_back({Token::Point});
    } else if (c == ',') {
      if (!afterPoint && section.wholePlaces > 0) ++commas;
    } else if (const std::size_t length = ExponentLength(pattern)) {
      used = length;
      section.exponentDigits = static_cast<int>(std::ranges::count(pattern.substr(0, length), '0'));
      section.tokens.push_back({Token::Exponent, std::string(pattern.substr(0, 2))});
    } else {
      if (c == '%') section.powerOfTen += 2;
      section.tokens.push_back({Token::Text, TakeText(pattern)});
      // TakeText has already moved the pattern on.
      used = 0;
    }
    pattern.remove_prefix(used);
  }
  if (!pattern.empty()) pattern.remove_prefix(1);
  section.powerOfTen -= 3 * commas;
  return section;
}

/// Scales and rounds `number` for the section, and returns the exponent that goes with it.
int Fit(Decimal& number, const Section& section) {
  number.MultiplyByPowerOfTen(section.powerOfTen);
  if (section.exponentDigits == 0 || number.IsZero()) {
    number.RoundToDecimals(section.fractionPlaces);
    return 0;
  }
  number.RoundToDigits(section.wholePlaces + section.fractionPlaces);
  // Read after the rounding, which can move the point. With "0.00E+00", 9.996 rounds to the digit
  // "1" with the point at 2, so the exponent is 1 and the result "1.00E+01".
  const int exponent = number.point - section.wholePlaces;
  number.MultiplyByPowerOfTen(-exponent);
  return exponent;
}

std::string Write(const Decimal& number, int exponent, const Section& section, const NumberSymbols& symbols) {
  const std::string whole = number.Whole(section.requiredWhole);
  const std::string fraction = number.Fraction(section.requiredFraction);
  std::string text;
  int wholeLeft = static_cast<int>(whole.size());
  int placesLeft = section.wholePlaces;
  std::size_t fractionWritten = 0;
  // The first place takes all the digits that have no place of their own.
  const auto writeWholeDownTo = [&](int left) {
    while (wholeLeft > left) {
      text += whole[whole.size() - wholeLeft--];
      if (section.grouped && wholeLeft > 0 && wholeLeft % 3 == 0) text += symbols.group;
    }
  };
  for (const Token& token : section.tokens) {
    switch (token.kind) {
      case Token::Text:
        text += token.text;
        break;
      case Token::WholePlace:
        // With "#,##0", the first place writes "1,234," of 1234567 and the other three write one
        // digit each.
        writeWholeDownTo(--placesLeft);
        break;
      case Token::Point:
        // Needed when no whole place comes before the point: ".0" still writes 12.5 as "12.5".
        writeWholeDownTo(0);
        // Optional decimals that are not there take the separator with them: "0.##" writes 5 as
        // "5".
        if (!fraction.empty()) text += symbols.decimal;
        break;
      case Token::FractionPlace:
        if (fractionWritten < fraction.size()) text += fraction[fractionWritten++];
        break;
      case Token::Exponent:
        const std::string_view sign = exponent < 0 ? "-" : token.text[1] == '+' ? "+" : "";
        text += fmt::format("{}{}{:0{}}", token.text[0], sign, std::abs(exponent), section.exponentDigits);
        break;
    }
  }
  return text;
}

}  // namespace

Decimal Decimal::Parse(std::string_view text) {
  Decimal number{.negative = text.starts_with('-')};
  if (number.negative) text.remove_prefix(1);
  const std::size_t exponentAt = text.find('e');
  number.digits = TrimEnd(ReplaceAll(text.substr(0, exponentAt), ".", ""), "0");
  if (number.IsZero()) return {};
  // An integer's length is its point: "1200" becomes "12" with 4. Scientific notation has one
  // digit before its point, hence the 1 added: "1.25e+02" becomes "125" with 3.
  number.point =
      exponentAt == text.npos ? static_cast<int>(text.size()) : std::stoi(std::string(text.substr(exponentAt + 1))) + 1;
  return number;
}

void Decimal::MultiplyByPowerOfTen(int power) {
  if (!IsZero()) point += power;
}

void Decimal::RoundToDigits(int count) {
  if (count >= std::ssize(digits)) return;
  const bool up = count >= 0 && digits[count] >= '5';
  // Nines at the end would carry, so they are dropped and the digit before them is raised: "1996"
  // to three digits goes from "199" to "1" to "2". If nothing is left, the carry becomes a new
  // leading "1" and the point moves by one.
  digits = TrimEnd(digits.substr(0, std::max(count, 0)), up ? "9" : "0");
  if (up && digits.empty()) {
    digits = "1";
    ++point;
  } else if (up) {
    ++digits.back();
  } else if (digits.empty()) {
    *this = {};
  }
}

std::string Decimal::Whole(int minimum) const {
  std::string whole = digits;
  // This both cuts and pads: "125" with the point at 2 gives "12", "12" with the point at 4 gives
  // "1200".
  whole.resize(std::max(point, 0), '0');
  return std::string(std::max(minimum - std::max(point, 0), 0), '0') + whole;
}

std::string Decimal::Fraction(int minimum) const {
  std::string fraction =
      point < 0 ? std::string(-point, '0') + digits : digits.substr(std::min<std::size_t>(point, digits.size()));
  if (std::ssize(fraction) < minimum) fraction.resize(minimum, '0');
  return fraction;
}

std::string FormatByPattern(Decimal number, std::string_view pattern, const NumberSymbols& symbols) {
  // Each call moves `pattern` past one section, so the order of these three matters.
  const Section positive = TakeSection(pattern);
  const Section negative = TakeSection(pattern);
  const Section zero = TakeSection(pattern);
  // A negative section of its own replaces the minus sign: "0;(0)" writes -5 as "(5)".
  const bool useNegative = number.negative && !negative.tokens.empty();
  const Section& section = useNegative ? negative : positive;
  const int exponent = Fit(number, section);
  // In "0.00", -0.004 has lost its digits and its sign in Fit, and comes out as "0.00".
  if (number.IsZero()) return Write(number, 0, zero.tokens.empty() ? positive : zero, symbols);
  return (number.negative && !useNegative ? symbols.minus : "") + Write(number, exponent, section, symbols);
}

}  // namespace veltora
