#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace veltora {

/// A set of flags.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3, Underline = 4, Strikethrough = 64 };

constexpr FontStyle operator|(FontStyle a, FontStyle b) {
  return static_cast<FontStyle>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasStyle(FontStyle set, FontStyle flag) { return static_cast<int>(set) & static_cast<int>(flag); }

/// What the tags around a character say.
struct CharacterStyle {
  FontStyle font = FontStyle::Normal;
  std::optional<Color> color;
  float sizeFactor = 1;  ///< The size is the label's times this, plus `sizeOffset`.
  float sizeOffset = 0;
  float rise = 0;  ///< Above the baseline, in the character's own ems.
  int link = -1;   ///< Into `StyledText::links`.
};

struct StyledText {
  std::u32string characters;
  std::vector<int> styleOf;  ///< For each character, into `styles`.
  std::vector<CharacterStyle> styles;
  std::vector<std::string> links;  ///< Their identifiers.
};

/// Decodes UTF-8 (a bad sequence becomes U+FFFD) and, with `tags`, reads <b> <i> <u> <s> <sub> <sup> <br> <noparse>
/// <color=red> <#RRGGBB> <size=20|+4|-4|150%|1.5em|1.5e> <link="id">. An unknown or malformed tag stays as text, one
/// that is never closed holds to the end, and a closing tag without a partner is dropped.
StyledText ParseMarkup(std::string_view text, bool tags, FontStyle base = FontStyle::Normal);

/// The characters that a label with tags shows for `text`.
std::string StripMarkup(std::string_view text);

}  // namespace veltora
