/*
 * Breaks shaped text into lines, places them in a box, and answers questions about carets and
 * boxes afterwards. A Typesetter breaks the lines on construction; Size and Fits measure them, and
 * Place cuts them to the box and positions characters and glyphs. Its lines hold for one format
 * and width, so the search for a fitting size builds a new one for each try. Characters are
 * numbered in reading order; y counts upwards, but a line's `top` counts down from the top of the
 * text.
 */
#include "engine/ui/text/text_layout.h"

namespace veltora {
namespace {

/// Text fits a box that was made to its measure, whatever rounding did in between.
constexpr float kSlack = 0.01f;
constexpr float kLargestSize = 4096;

struct BrokenLine {
  int begin = 0, end = 0;
  float width = 0;  ///< Without the closing spaces.
  float ascent = 0, descent = 0;
  float top = 0;  ///< Below the top of the text.
  bool splitsWord = false;
  bool hasEllipsis = false;

  float Bottom() const { return top + ascent + descent; }
};

// Holds references to the text and the format, so both must outlive it. Place shortens the lines
// themselves, so Size or Fits after it would measure the cut text.
class Typesetter {
 public:
  Typesetter(const ShapedText& text, const TextFormat& format, float width) : text_(text), format_(format) {
    const int count = text.characters.size();
    const float limit = format.wrap && width > 0 ? width + kSlack : kInfinity;
    int begin = 0;
    // Runs once even for empty text, since the rest relies on at least one line. NextLine takes at
    // least one character while there are some left, so the loop ends.
    do {
      AddLine(NextLine(begin, limit));
      begin = lines_.back().end;
    } while (begin < count);
    // "a" and a line break give {0, 2} and then an empty line {2, 2} for the caret to stand on.
    if (count > 0 && text.characters.back().endsLine) AddLine({count, count});
  }

  Vec2 Size() const { return {std::ranges::max(lines_, {}, &BrokenLine::width).width, lines_.back().Bottom()}; }

  bool Fits(Vec2 room) const {
    // A split word counts as not fitting, so the search goes on to a smaller size.
    return glm::all(glm::lessThanEqual(Size(), room + kSlack)) && std::ranges::none_of(lines_, &BrokenLine::splitsWord);
  }

  TextLayout Place(Rect box) {
    TextLayout layout{.fontSize = format_.size};
    if (format_.overflow != TextOverflow::Overflow) layout.truncated = CutTo(box.Size());
    for (const auto& character : text_.characters) {
      layout.characters.push_back(
          {.rightToLeft = character.level % 2 == 1, .startsGrapheme = character.startsGrapheme});
    }
    const Vec2 align = AlignmentFractions(format_.alignment);
    // The spare height is shared out by the alignment: 40 of text in a box of 100 with a fraction
    // of 0.5 starts 30 below the upper edge.
    const float top = box.Max().y - (box.height - lines_.back().Bottom()) * align.y;
    for (const BrokenLine& line : lines_) {
      const Rect lineBox{box.x + (box.width - line.width) * align.x, top - line.Bottom(), line.width,
                         line.ascent + line.descent};
      layout.lines.push_back({line.begin, line.end, lineBox, lineBox.y + line.descent});
      PlaceLine(line, layout);
    }
    return layout;
  }

 private:
  float SizeOf(int character) const {
    const CharacterStyle plain;
    // An index past the end takes the plain style, which gives an empty last line its height.
    const CharacterStyle& style = character < std::ssize(text_.characters) ? text_.StyleOf(character) : plain;
    const float size = format_.size * style.sizeFactor + style.sizeOffset;
    return size > 0 ? std::min(size, kLargestSize) : 0;
  }

  float AdvanceOf(int character) const {
    const float advance = text_.characters[character].advance;
    return advance == 0 ? 0 : (advance + format_.characterSpacing) * SizeOf(character);
  }

  float WidthOf(int begin, int end) const {
    float width = 0;
    for (int i = begin; i < end; ++i) width += AdvanceOf(i);
    return width;
  }

  int WithoutClosingSpaces(int begin, int end) const {
    while (end > begin && text_.characters[end - 1].isSpace) --end;
    return end;
  }

  bool StartsCluster(int index) const {
    const auto& character = text_.characters[index];
    // A character with a face but no glyphs is drawn as part of another's, so a break before it
    // would split that glyph.
    return character.startsGrapheme && (character.glyphCount > 0 || !character.face);
  }

  // Takes characters until one passes the limit, then goes back to the last place where a line may
  // start, or failing that to the last cluster. With characters 10 wide and a limit of 50, "aaa
  // bbbb" passes it at 60 and gives {0, 4} if a line may start after the space, while "abcdefg"
  // gives {0, 5} as a split word. A first cluster wider than the limit is still taken.
  BrokenLine NextLine(int begin, float limit) const {
    const int count = text_.characters.size();
    int wordStart = begin, clusterStart = begin;
    float width = 0;
    for (int i = begin; i < count; ++i) {
      const auto& character = text_.characters[i];
      if (character.endsLine) return {begin, i + 1};
      if (character.mayStartLine) wordStart = i;
      if (StartsCluster(i)) clusterStart = i;
      width += AdvanceOf(i);
      if (width <= limit || character.isSpace) continue;
      if (wordStart > begin) return {begin, wordStart};
      if (clusterStart > begin) return {.begin = begin, .end = clusterStart, .splitsWord = true};
    }
    return {begin, count};
  }

  void AddLine(BrokenLine line) {
    float size = SizeOf(line.begin);
    for (int i = line.begin; i < line.end; ++i) size = std::max(size, SizeOf(i));
    line.ascent = text_.metrics.ascent * size;
    line.descent = text_.metrics.descent * size;
    line.width = WidthOf(line.begin, WithoutClosingSpaces(line.begin, line.end));
    if (!lines_.empty()) {
      const BrokenLine& above = lines_.back();
      line.top = above.top + (above.ascent + above.descent) * format_.lineSpacing;
    }
    lines_.push_back(line);
  }

  /// Returns whether anything was cut.
  bool CutTo(Vec2 room) {
    bool cut = false;
    // The first line stays however low the box is. An empty line that goes is not counted as cut.
    while (lines_.size() > 1 && lines_.back().Bottom() > room.y + kSlack) {
      cut |= lines_.back().begin < lines_.back().end;
      lines_.pop_back();
    }
    for (BrokenLine& line : lines_) {
      // When lines below are gone, the last one left is shortened even if it fits, so that it can
      // end in the ellipsis.
      if (line.width <= room.x + kSlack && !(cut && &line == &lines_.back())) continue;
      Shorten(line, room.x);
    }
    return cut || shortened_;
  }

  void Shorten(BrokenLine& line, float room) {
    shortened_ = true;
    line.hasEllipsis = format_.overflow == TextOverflow::Ellipsis && text_.ellipsisFace && line.end > 0;
    const float reserved = line.hasEllipsis ? text_.ellipsis.advance * SizeOf(line.begin) : 0;
    int end = line.begin;
    // With room for 50, an ellipsis of 12 and characters 10 wide, the sums 22, 32 and 42 fit and
    // 52 does not, so three stay. A stop inside a cluster then steps back to its start.
    for (float width = reserved; end < line.end && (width += AdvanceOf(end)) <= room + kSlack;) ++end;
    while (end > line.begin && end < line.end && !StartsCluster(end)) --end;
    line.end = WithoutClosingSpaces(line.begin, end);
    line.width = WidthOf(line.begin, line.end) + reserved;
  }

  void PlaceLine(const BrokenLine& line, TextLayout& layout) const {
    const TextLayout::Line& placed = layout.lines.back();
    const int lineIndex = layout.lines.size() - 1;
    const int inkEnd = WithoutClosingSpaces(line.begin, line.end);
    const bool endsOnLeft = line.end > line.begin && layout.characters[line.end - 1].rightToLeft;
    const float ellipsisWidth = line.hasEllipsis ? line.width - WidthOf(line.begin, inkEnd) : 0;

    const auto put = [&](int index, float left) {
      layout.characters[index].left = left;
      layout.characters[index].right = left + AdvanceOf(index);
      layout.characters[index].line = lineIndex;
    };
    float pen = placed.box.x + (endsOnLeft ? ellipsisWidth : 0);
    for (const int index : VisualOrder(text_, line.begin, inkEnd)) {
      put(index, pen);
      pen += AdvanceOf(index);
    }
    // Closing spaces hang outside the line, so that they do not upset its alignment.
    if (endsOnLeft) pen = placed.box.x;
    for (int index = inkEnd; index < line.end; ++index) {
      put(index, endsOnLeft ? pen - AdvanceOf(index) : pen);
      pen += endsOnLeft ? -AdvanceOf(index) : AdvanceOf(index);
    }

    // Runs after the line's characters are placed, since a cluster starts at the smaller left edge
    // of its first and last character, whichever way it reads.
    for (int index = line.begin; index < inkEnd; ++index) AddGlyphs(index, inkEnd, placed.baseline, layout);
    // Shorten has taken the closing spaces off, so the pen still stands where the ellipsis
    // belongs.
    if (line.hasEllipsis) {
      layout.glyphs.push_back({text_.ellipsisFace, text_.ellipsis.id, Vec2(pen, placed.baseline), SizeOf(line.begin),
                               std::max(0, line.end - 1)});
    }
  }

  void AddGlyphs(int index, int lineEnd, float baseline, TextLayout& layout) const {
    const auto& character = text_.characters[index];
    const int last = std::min(index + character.clusterLength, lineEnd) - 1;
    const float size = SizeOf(index);
    const Vec2 origin(std::min(layout.characters[index].left, layout.characters[last].left),
                      baseline + text_.StyleOf(index).rise * size);
    for (const auto& glyph : std::span(text_.glyphs).subspan(character.firstGlyph, character.glyphCount)) {
      layout.glyphs.push_back({character.face, glyph.id, origin + glyph.offset * size, size, index});
    }
  }

  const ShapedText& text_;
  const TextFormat& format_;
  std::vector<BrokenLine> lines_;
  bool shortened_ = false;
};

}  // namespace

TextLayout LayOutText(const ShapedText& text, const TextFormat& format, Rect box) {
  return Typesetter(text, format, box.width).Place(box);
}

Vec2 MeasureText(const ShapedText& text, const TextFormat& format, float width) {
  return Typesetter(text, format, width).Size();
}

float BestFitSize(const ShapedText& text, TextFormat format, Vec2 room, float smallest) {
  if (!(smallest < format.size) || Typesetter(text, format, room.x).Fits(room)) return format.size;
  // The lower bound is returned untested if no size tried above it fits. From 10 to 40, the gap of
  // 30 falls to 0.23 in seven halvings.
  float fitting = std::max(smallest, 0.0f), tooLarge = std::min(format.size, kLargestSize);
  while (tooLarge - fitting > 0.25f) {
    format.size = (fitting + tooLarge) / 2;
    (Typesetter(text, format, room.x).Fits(room) ? fitting : tooLarge) = format.size;
  }
  return fitting;
}

TextFormat FitText(const ShapedText& text, TextFormat format, Vec2 room, float smallest) {
  TextFormat fitted = format;
  fitted.size = BestFitSize(text, format, room, smallest);
  if (format.wrap || Typesetter(text, fitted, room.x).Fits(room)) return fitted;
  TextFormat broken = format;
  // Text that does not fit unwrapped even at the size found is let wrap, and stays so only if it
  // then fits.
  broken.wrap = true;
  broken.size = BestFitSize(text, broken, room, smallest);
  return Typesetter(text, broken, room.x).Fits(room) ? broken : fitted;
}

int TextLayout::LineOf(int caret) const {
  // Finds the last line that begins at or before the caret, so the index between two lines belongs
  // to the lower one.
  const auto after = std::ranges::upper_bound(lines, caret, {}, &Line::begin);
  return std::max<int>(0, after - lines.begin() - 1);
}

Rect TextLayout::CaretAt(int caret) const {
  const Line& line = lines.at(LineOf(caret));
  float x = line.box.x;
  if (line.begin < line.end) {
    const Character& character = characters[Clamp(caret, line.begin, line.end - 1)];
    const bool isAfter = caret >= line.end;
    // Before a character is its left edge in left-to-right text and its right edge in
    // right-to-left text; after it is the other edge.
    x = isAfter != character.rightToLeft ? character.right : character.left;
  }
  return {x, line.box.y, 0, line.box.height};
}

int TextLayout::CaretNear(Vec2 point) const {
  const Line& line =
      *std::ranges::min_element(lines, {}, [&](const Line& each) { return std::abs(each.box.Center().y - point.y); });
  // The index past a line's end belongs to the next line.
  const int last = &line == &lines.back() ? line.end : line.end - 1;
  int nearest = line.begin;
  for (int caret = line.begin + 1; caret <= last; ++caret) {
    if (caret < std::ssize(characters) && !characters[caret].startsGrapheme) continue;
    if (std::abs(CaretAt(caret).x - point.x) < std::abs(CaretAt(nearest).x - point.x)) nearest = caret;
  }
  return nearest;
}

std::optional<int> TextLayout::CharacterAt(Vec2 point) const {
  for (const Line& line : lines) {
    if (!line.box.Contains(point)) continue;
    for (int i = line.begin; i < line.end; ++i) {
      if (point.x >= characters[i].left && point.x < characters[i].right) return i;
    }
  }
  return std::nullopt;
}

std::vector<Rect> TextLayout::BoxesOf(int from, int to) const {
  std::vector<Rect> boxes;
  const int end = std::min<int>(std::max(from, to), characters.size());
  for (int i = std::max(0, std::min(from, to)); i < end; ++i) {
    const Character& character = characters[i];
    if (character.line < 0 || character.right <= character.left) continue;
    const Rect& line = lines[character.line].box;
    Rect box{character.left, line.y, character.right - character.left, line.height};
    // Neighbours on one line are joined, so a run in one direction gives one box a line; mixed
    // directions can give several.
    if (!boxes.empty() && boxes.back().y == box.y && box.x <= boxes.back().Max().x + kSlack &&
        box.Max().x >= boxes.back().x - kSlack) {
      boxes.back() =
          Rect::FromCorners(glm::min(box.Min(), boxes.back().Min()), glm::max(box.Max(), boxes.back().Max()));
    } else {
      boxes.push_back(box);
    }
  }
  return boxes;
}

}  // namespace veltora
