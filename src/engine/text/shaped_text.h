#pragma once

#include "engine/text/font_family.h"
#include "engine/text/markup.h"

namespace veltora {

/// Text turned into glyphs. Lengths are in ems, so one shaping serves every size and every width.
struct ShapedText {
  struct Character {
    const Typeface* face = nullptr;
    float advance = 0;                   ///< The characters of a ligature share its advance.
    int firstGlyph = 0, glyphCount = 0;  ///< A cluster's glyphs all belong to its first character.
    int clusterLength = 1;               ///< On a cluster's first character.
    std::uint8_t level = 0;              ///< Of bidirectional embedding: odd runs from right to left.
    bool startsGrapheme = true;
    bool mayStartLine = false;
    bool isSpace = false;
    bool endsLine = false;
  };
  struct Glyph {
    std::uint32_t id = 0;
    Vec2 offset;  ///< From the left end of its cluster.
  };

  StyledText styled;
  std::vector<Character> characters;
  std::vector<Glyph> glyphs;
  Typeface::Metrics metrics;  ///< Of the family's regular face, so that a fallback glyph does not move its line.
  const Typeface* ellipsisFace = nullptr;
  ShapedGlyph ellipsis;
  std::vector<std::shared_ptr<Typeface>> faces;  ///< Keeps the faces above alive.

  const CharacterStyle& StyleOf(int character) const { return styled.styles[styled.styleOf[character]]; }
};

/// Picks a face for each character, resolves directions, finds where lines may break, and shapes.
ShapedText ShapeText(StyledText text, const FontFamily& family);
/// The end of the run of characters from `begin` that were shaped together: one face, style, direction and script.
/// Its glyphs follow each other from left to right.
int EndOfRun(const ShapedText& shaped, int begin);
/// The characters from `begin` to `end`, one line, in the order in which they stand from left to right.
std::vector<int> VisualOrder(const ShapedText& shaped, int begin, int end);

}  // namespace veltora
