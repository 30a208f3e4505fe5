#pragma once

#include <string>
#include <string_view>

#include "engine/text/culture.h"

namespace veltora {

/// A number as decimal digits, so that formats round what a person would see rather than the binary value.
struct Decimal {
  bool negative = false;
  std::string digits;  ///< No zero at either end; empty for zero.
  int point = 0;       ///< How many digits stand before the decimal point; it may lie outside them.

  /// From the output of `std::to_chars`: an integer, or scientific notation.
  static Decimal Parse(std::string_view text);

  bool IsZero() const { return digits.empty(); }
  int Exponent() const { return IsZero() ? 0 : point - 1; }
  void MultiplyByPowerOfTen(int power);
  void RoundToDigits(int count);
  void RoundToDecimals(int count) { RoundToDigits(point + count); }
  /// The digits before and after the point, padded with zeros to at least `minimum`.
  std::string Whole(int minimum) const;
  std::string Fraction(int minimum) const;
};

/// Applies a pattern of '0' and '#' places; see `FormatNumber`.
std::string FormatByPattern(Decimal number, std::string_view pattern, const NumberSymbols& symbols);

}  // namespace veltora
