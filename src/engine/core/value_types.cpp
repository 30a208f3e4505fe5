/*
 * Converts loosely typed values into the exact C++ type behind a pointer, and finds the names of
 * enumerators. SetPlain runs Convert and writes only when that gave a value. Convert and EnumValue
 * share WholeNumber, so integers and enumerations accept the same numbers. ReadEnumerators takes
 * apart the text in which the compiler has spelled out a list of probed values.
 */
#include "engine/core/value_types.h"

#include <algorithm>

namespace veltora::detail {
namespace {

std::optional<std::int64_t> WholeNumber(const AnyValue& from) {
  if (const auto* whole = std::get_if<std::int64_t>(&from)) return *whole;
  const auto* real = std::get_if<double>(&from);
  // The bound keeps the cast defined, and NaN fails it. 3.0 gives 3, while 3.5 gives nothing.
  if (real && std::abs(*real) < 0x1p63 && *real == std::trunc(*real)) return static_cast<std::int64_t>(*real);
  return {};
}

template <class T>
std::optional<T> Convert(const AnyValue& from) {
  if constexpr (std::is_same_v<T, AnyValue>) {
    return from;
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    // An unsigned mask may be given as the signed number with the same bits: -1 is "everything".
    const std::optional<std::int64_t> whole = WholeNumber(from);
    // For std::uint8_t, 255 and -1 both give 255, while 256 and -129 give nothing.
    if (whole && (std::in_range<T>(*whole) || std::in_range<std::make_signed_t<T>>(*whole)))
      return static_cast<T>(*whole);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (const auto* whole = std::get_if<std::int64_t>(&from)) return static_cast<T>(*whole);
    const auto* real = std::get_if<double>(&from);
    // Infinities and NaN exist in every floating type here and pass. A finite number beyond the
    // range is refused, such as 1e39 for a float.
    if (real && (!std::isfinite(*real) || std::abs(*real) <= std::numeric_limits<T>::max()))
      return static_cast<T>(*real);
  } else if constexpr (std::is_same_v<T, Int2>) {
    if (const auto* vector = std::get_if<Vec2>(&from)) return Int2(RoundToInt(vector->x), RoundToInt(vector->y));
  } else {
    if (const auto* same = std::get_if<T>(&from)) return *same;
    if constexpr (std::is_same_v<T, Color>) {
      if (const auto* text = std::get_if<std::string>(&from)) return ParseHtmlColor(*text);
    }
    if constexpr (std::is_same_v<T, Quat>) {
      // A rotation may also be given as a vector of Euler angles.
      if (const auto* euler = std::get_if<Vec3>(&from)) return FromEuler(*euler);
    }
  }
  return {};
}

}  // namespace

template <class T>
bool SetPlain(void* value, const AnyValue& from) {
  // Converting into a separate value first leaves the target untouched on failure.
  std::optional<T> converted = Convert<T>(from);
  if (converted) Edit<T>(value) = std::move(*converted);
  return converted.has_value();
}

// The template's body is visible only in this file, so a further plain type needs its own line
// here to link.
template bool SetPlain<bool>(void*, const AnyValue&);
template bool SetPlain<std::uint8_t>(void*, const AnyValue&);
template bool SetPlain<std::int16_t>(void*, const AnyValue&);
template bool SetPlain<std::uint16_t>(void*, const AnyValue&);
template bool SetPlain<std::int32_t>(void*, const AnyValue&);
template bool SetPlain<std::uint32_t>(void*, const AnyValue&);
template bool SetPlain<std::int64_t>(void*, const AnyValue&);
template bool SetPlain<std::uint64_t>(void*, const AnyValue&);
template bool SetPlain<float>(void*, const AnyValue&);
template bool SetPlain<double>(void*, const AnyValue&);
template bool SetPlain<std::string>(void*, const AnyValue&);
template bool SetPlain<Vec2>(void*, const AnyValue&);
template bool SetPlain<Int2>(void*, const AnyValue&);
template bool SetPlain<Vec3>(void*, const AnyValue&);
template bool SetPlain<Vec4>(void*, const AnyValue&);
template bool SetPlain<Quat>(void*, const AnyValue&);
template bool SetPlain<Color>(void*, const AnyValue&);
template bool SetPlain<AnyValue>(void*, const AnyValue&);

std::vector<Enumerator> ReadEnumerators(std::string_view probe, std::span<const std::int64_t> probed) {
  // "... [Values = <(Side)-2, (Side)-1, Side::Left, ...>]". The type's own name may hold commas inside brackets.
  std::vector<Enumerator> found;
  // Skips the three characters of the marker, so that the first spelling starts right behind the
  // bracket.
  std::size_t start = probe.find("= <") + 3;
  std::size_t index = 0;
  int depth = 0;
  for (std::size_t at = start; at < probe.size() && index < probed.size(); ++at) {
    const char letter = probe[at];
    if (depth == 0 && (letter == ',' || letter == '>')) {
      const std::string_view spelling = probe.substr(start, at - start);
      // Keeps what follows the last colon, closing bracket or space: "Side::Left" gives "Left" and
      // "(Side)-2" gives "-2". Without any of them the search returns npos, and adding 1 wraps to
      // 0, the whole spelling.
      const std::string_view name = spelling.substr(spelling.find_last_of(":) ") + 1);
      const std::int64_t value = probed[index++];
      const bool isNumber = name.find_first_of("-0123456789'") == 0;
      // Values repeat when a small underlying type wraps them, as 258 becomes 2 in eight bits. The
      // first one stays.
      if (!isNumber && std::ranges::count(found, value, &Enumerator::value) == 0) found.push_back({name, value});
      start = at + 1;
    } else {
      // Separators count only at depth 0, so commas within brackets do not shift the names against
      // the probed values.
      depth += (letter == '(' || letter == '<') - (letter == ')' || letter == '>');
    }
  }
  return found;
}

std::optional<std::int64_t> EnumValue(const AnyValue& from, std::span<const Enumerator> enumerators) {
  const auto* name = std::get_if<std::string>(&from);
  // A whole number passes even when no enumerator has it; text must match a name exactly.
  if (!name) return WholeNumber(from);
  const auto found = std::ranges::find(enumerators, *name, &Enumerator::name);
  return found == enumerators.end() ? std::nullopt : std::optional(found->value);
}

}  // namespace veltora::detail
