#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/culture.h"

namespace veltora {

/// Writes a number. `format` is a letter with an optional precision, or a pattern:
///
///   "", "G"  7 significant digits of a float, 15 of a double, all of an integer    1234.5
///   "G3"     at most that many; with an exponent once it reaches the precision     1.23E+03
///   "R"      as many digits as it takes to read the same number back
///   "F2"     fixed decimals                    1234.50     "N2"  the same in groups   1,234.50
///   "P0"     a percentage                      50%         "C2"  money                $1,234.50
///   "E2"     scientific                        1.23E+003   "D5", "X4"  integers only  01234, 04D2
///   "#,##0.0# kg"  0 is a digit, # one if needed; ',' groups, or before the point divides by 1000; '%' multiplies by
///            100; "E+0" is an exponent; quotes and '\' protect text; ';' starts patterns for negatives and for zero.
///
/// Halves round away from zero, and what rounds to zero has no sign. Throws for a letter that is no format.
std::string FormatNumber(float value, std::string_view format = {}, const Culture& culture = CurrentCulture());
std::string FormatNumber(double value, std::string_view format = {}, const Culture& culture = CurrentCulture());
std::string FormatNumber(std::int64_t value, std::string_view format = {}, const Culture& culture = CurrentCulture());
template <std::integral Int>
std::string FormatNumber(Int value, std::string_view format = {}, const Culture& culture = CurrentCulture()) {
  return FormatNumber(static_cast<std::int64_t>(value), format, culture);
}

/// "True" or "False".
inline std::string FormatBool(bool value) { return value ? "True" : "False"; }
/// "true" or "false" in any case, with blanks around it.
std::optional<bool> ParseBool(std::string_view text);

/// Digits with an optional sign and blanks around them. None when the number does not fit.
std::optional<int> ParseInt(std::string_view text, const Culture& culture = Culture::Invariant());
std::optional<std::int64_t> ParseInt64(std::string_view text, const Culture& culture = Culture::Invariant());

enum class NumberStyle {
  Plain,    ///< Blanks around, a leading sign, decimals, an exponent.
  Grouped,  ///< Also group separators before the decimals.
  Any,      ///< Also a trailing sign, parentheses for a negative number, and the currency symbol.
};

/// Also reads "NaN" and "Infinity". None when the number does not fit. Note that parsing is invariant unless a
/// culture is given, while formatting is for the user unless one is given.
std::optional<float> ParseFloat(std::string_view text, const Culture& culture = Culture::Invariant(),
                                NumberStyle style = NumberStyle::Grouped);
std::optional<double> ParseDouble(std::string_view text, const Culture& culture = Culture::Invariant(),
                                  NumberStyle style = NumberStyle::Grouped);

}  // namespace veltora
