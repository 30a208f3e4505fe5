#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/text/typeface.h"

namespace veltora {

inline constexpr std::string_view kDefaultFontName = "Roboto-Regular";

/// The typeface in the system's font folders whose file has this name ("Roboto-Medium"), or null. Read once.
std::shared_ptr<Typeface> InstalledTypeface(std::string_view name);

/// The typefaces that one font draws with.
struct FontFamily {
  std::string name;  ///< Of the regular face. Styles that are not given are looked for among its installed relatives.
  std::array<std::shared_ptr<Typeface>, 4> styles;  ///< Regular, bold, italic, both.
  std::vector<std::shared_ptr<Typeface>> fallbacks;

  /// The nearest face to a style; the default font's when this family has none. Null only on a system without fonts.
  std::shared_ptr<Typeface> Face(bool bold, bool italic) const;
  /// A face that has `character`: one of `fallbacks`, one of the program's installed fonts, the first of the
  /// machine's fonts that has it, or else a face of colour pictures. Null when there is none, which the log tells once
  /// for each font and block of characters.
  std::shared_ptr<Typeface> Fallback(char32_t character, bool bold) const;
  /// A face of colour pictures that has `character`, as an emoji is drawn: the first of the machine's that has it, or
  /// else one known by name. Null when there is none.
  std::shared_ptr<Typeface> ColourFallback(char32_t character) const;
};

}  // namespace veltora
