#pragma once

#include "engine/core/geometry.h"
#include "engine/text/shaped_text.h"
#include "engine/ui/layout/alignment.h"

namespace veltora {

/// What becomes of text that does not fit. The first line always shows.
enum class TextOverflow { Overflow, Truncate, Ellipsis };

struct TextFormat {
  float size = 16;
  float lineSpacing = 1;       ///< Times the font's line height.
  float characterSpacing = 0;  ///< In ems.
  Alignment alignment = Alignment::UpperLeft;
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Overflow;

  bool operator==(const TextFormat&) const = default;
};

/// Shaped text placed in a box, y up. Indexes count the code points that are shown, so tags do not count. A caret index
/// lies before the character of that number; indexes out of range are clamped.
struct TextLayout {
  struct Line {
    int begin = 0, end = 0;  ///< `end` is past the spaces and the line feed that close the line.
    Rect box;
    float baseline = 0;
  };
  struct Character {
    float left = 0, right = 0;
    int line = -1;  ///< -1 when the character was cut off.
    bool rightToLeft = false;
    bool startsGrapheme = true;  ///< Whether a caret may stand before it.
  };
  struct Glyph {
    const Typeface* face = nullptr;  ///< Owned by the shaped text.
    std::uint32_t id = 0;
    Vec2 position;
    float size = 0;
    int character = 0;
  };

  std::vector<Line> lines;  ///< Never empty.
  std::vector<Character> characters;
  std::vector<Glyph> glyphs;
  float fontSize = 0;
  bool truncated = false;

  int LineOf(int caret) const;
  /// As high as its line, without width.
  Rect CaretAt(int caret) const;
  /// The caret index nearest to a point.
  int CaretNear(Vec2 point) const;
  /// The character under a point.
  std::optional<int> CharacterAt(Vec2 point) const;
  /// Boxes that cover the characters between two caret indexes, given in either order.
  std::vector<Rect> BoxesOf(int from, int to) const;
};

TextLayout LayOutText(const ShapedText& text, const TextFormat& format, Rect box);
/// The room that the whole text takes when it wraps (if the format says so) at `width`.
Vec2 MeasureText(const ShapedText& text, const TextFormat& format, float width = kInfinity);
/// The largest size from `smallest` to the format's own at which the text fits in `room` with its words whole.
float BestFitSize(const ShapedText& text, TextFormat format, Vec2 room, float smallest);
/// The format at which a text that shrinks to fit is shown: its best-fit size. A text that should not wrap but is too
/// long for one line even at `smallest`, as a longer language's may be, breaks between words instead where `room` is
/// tall enough for that at a size no smaller, rather than run out over what stands beside it.
TextFormat FitText(const ShapedText& text, TextFormat format, Vec2 room, float smallest);

}  // namespace veltora
