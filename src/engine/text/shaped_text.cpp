#include "engine/text/shaped_text.h"

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include "engine/core/slots.h"
#include "engine/text/unicode.h"

namespace veltora {
namespace {

constexpr char32_t kEllipsis = U'\u2026';
constexpr char32_t kTextPresentation = U'\uFE0E';
constexpr char32_t kEmojiPresentation = U'\uFE0F';
constexpr char32_t kKeycap = U'\u20E3';
constexpr char32_t kFirstCombining = 0x300;
constexpr char32_t kFirstRightToLeft = 0x590;
constexpr float kTabEms = 1.5f;

struct Breakers {
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalUBreakIteratorPointer lines{ubrk_open(UBRK_LINE, "", nullptr, 0, &status)};
  icu::LocalUBreakIteratorPointer graphemes{ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status)};
};

/// The text as ICU reads it, and the way back.
struct Utf16Text {
  std::u16string units;
  std::vector<int> characterAt;

  explicit Utf16Text(std::u32string_view text) {
    for (int i = 0; i < std::ssize(text); ++i) {
      if (U16_LENGTH(text[i]) == 1) {
        units.push_back(text[i]);
      } else {
        units.append({U16_LEAD(text[i]), U16_TRAIL(text[i])});
      }
      characterAt.resize(units.size(), i);
    }
  }
};

void MarkBoundaries(UBreakIterator* breaker, const Utf16Text& text, ShapedText& shaped,
                    bool ShapedText::Character::* flag) {
  UErrorCode status = U_ZERO_ERROR;
  if (!breaker) return;
  ubrk_setText(breaker, text.units.data(), text.units.size(), &status);
  if (U_FAILURE(status)) return;
  for (auto& character : shaped.characters) character.*flag = false;
  for (int at = ubrk_first(breaker); at != UBRK_DONE && at < std::ssize(text.units); at = ubrk_next(breaker)) {
    shaped.characters[text.characterAt[at]].*flag = true;
  }
}

void ResolveDirections(const Utf16Text& text, ShapedText& shaped) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::LocalUBiDiPointer bidi(ubidi_open());
  ubidi_setPara(bidi.getAlias(), text.units.data(), text.units.size(), UBIDI_DEFAULT_LTR, nullptr, &status);
  const UBiDiLevel* levels = ubidi_getLevels(bidi.getAlias(), &status);
  if (U_FAILURE(status)) return;
  for (std::size_t at = 0; at < text.units.size(); ++at) shaped.characters[text.characterAt[at]].level = levels[at];
}

void Analyse(ShapedText& shaped) {
  const std::u32string& text = shaped.styled.characters;
  const Utf16Text utf16(text);
  const char32_t highest = std::ranges::max(text);
  auto& breakers = Slot<Breakers>();
  MarkBoundaries(breakers.lines.getAlias(), utf16, shaped, &ShapedText::Character::mayStartLine);
  if (highest >= kFirstCombining) {
    MarkBoundaries(breakers.graphemes.getAlias(), utf16, shaped, &ShapedText::Character::startsGrapheme);
  }
  if (highest >= kFirstRightToLeft) ResolveDirections(utf16, shaped);
  for (std::size_t i = 0; i < text.size(); ++i) {
    shaped.characters[i].isSpace = u_isWhitespace(text[i]);
    shaped.characters[i].endsLine = text[i] == U'\n' || text[i] == U'\u2028' || text[i] == U'\u2029';
  }
}

const Typeface* Keep(ShapedText& shaped, std::shared_ptr<Typeface> face) {
  if (face && std::ranges::find(shaped.faces, face) == shaped.faces.end()) shaped.faces.push_back(face);
  return face.get();
}

/// Whether the grapheme that starts at `at` is an emoji to be drawn in colour: one that shows so by default, a flag,
/// or a character that a variation selector, a skin tone or a keycap asks to be shown so. Others, such as a check
/// mark or a star, stay in the text's font when it has them.
bool IsColourEmoji(std::u32string_view text, std::size_t at) {
  const auto character = static_cast<UChar32>(text[at]);
  const char32_t next = at + 1 < text.size() ? text[at + 1] : 0;
  if (next == kTextPresentation || !u_hasBinaryProperty(character, UCHAR_EMOJI)) return false;
  return u_hasBinaryProperty(character, UCHAR_EMOJI_PRESENTATION) ||
         u_hasBinaryProperty(character, UCHAR_REGIONAL_INDICATOR) || next == kEmojiPresentation || next == kKeycap ||
         (next && u_hasBinaryProperty(static_cast<UChar32>(next), UCHAR_EMOJI_MODIFIER));
}

/// Control characters get no face, and so no glyph.
void ChooseFaces(ShapedText& shaped, const FontFamily& family) {
  const std::u32string& text = shaped.styled.characters;
  const Typeface* styleFace = nullptr;
  for (int i = 0; i < std::ssize(text); ++i) {
    auto& character = shaped.characters[i];
    const FontStyle style = shaped.StyleOf(i).font;
    const bool bold = HasStyle(style, FontStyle::Bold);
    if (i == 0 || style != shaped.StyleOf(i - 1).font) {
      styleFace = Keep(shaped, family.Face(bold, HasStyle(style, FontStyle::Italic)));
    }
    if (text[i] == U'\t') character.advance = kTabEms;
    if (!styleFace || character.endsLine || u_charType(text[i]) == U_CONTROL_CHAR) continue;

    // A character without a look of its own (a joiner, a direction mark) stays in the run round it, whose shaping
    // it may change, whatever face has it.
    const bool ignorable = IsDefaultIgnorable(text[i]);
    const Typeface* previous = i > 0 ? shaped.characters[i - 1].face : nullptr;
    if (previous && (ignorable || (!character.startsGrapheme && previous->Has(text[i])))) {
      character.face = previous;
    } else if (const Typeface* colour =
                   IsColourEmoji(text, i) ? Keep(shaped, family.ColourFallback(text[i])) : nullptr) {
      character.face = colour;
    } else if (ignorable || styleFace->Has(text[i])) {
      character.face = styleFace;
    } else {
      const Typeface* fallback = Keep(shaped, family.Fallback(text[i], bold));
      character.face = fallback ? fallback : styleFace;
    }
  }
}

}  // namespace

int EndOfRun(const ShapedText& shaped, int begin) {
  const auto& first = shaped.characters[begin];
  UScriptCode runScript = USCRIPT_COMMON;
  int end = begin;
  for (; end < std::ssize(shaped.characters); ++end) {
    const auto& next = shaped.characters[end];
    if (next.face != first.face || next.level != first.level) break;
    if (shaped.styled.styleOf[end] != shaped.styled.styleOf[begin]) break;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(shaped.styled.characters[end], &status);
    if (script <= USCRIPT_INHERITED) continue;
    if (runScript != USCRIPT_COMMON && script != runScript) break;
    runScript = script;
  }
  return end;
}

std::vector<int> VisualOrder(const ShapedText& shaped, int begin, int end) {
  std::vector<UBiDiLevel> levels;
  for (int i = begin; i < end; ++i) levels.push_back(shaped.characters[i].level);
  std::vector<int> order(levels.size());
  if (!order.empty()) ubidi_reorderVisual(levels.data(), static_cast<int>(levels.size()), order.data());
  for (int& index : order) index += begin;
  return order;
}

namespace {

/// Lets a caret stand inside a ligature.
void ShareAdvance(std::span<ShapedText::Character> cluster) {
  const auto others = cluster.subspan(1);
  cluster[0].clusterLength = cluster.size();
  cluster[0].advance /= 1 + std::ranges::count_if(others, &ShapedText::Character::startsGrapheme);
  for (auto& character : others) {
    character.advance = character.startsGrapheme ? cluster[0].advance : 0;
    character.mayStartLine = false;
  }
}

void ShapeRun(ShapedText& shaped, int begin, int end) {
  const auto& first = shaped.characters[begin];
  for (const ShapedGlyph& glyph : first.face->Shape(shaped.styled.characters, begin, end, first.level & 1)) {
    auto& owner = shaped.characters[Clamp(glyph.character, begin, end - 1)];
    if (owner.glyphCount++ == 0) owner.firstGlyph = shaped.glyphs.size();
    shaped.glyphs.push_back({glyph.id, glyph.offset + Vec2(owner.advance, 0)});
    owner.advance += glyph.advance;
  }
  for (int start = begin, next = begin + 1; start < end; start = next++) {
    while (next < end && shaped.characters[next].glyphCount == 0) ++next;
    ShareAdvance(std::span(shaped.characters).subspan(start, next - start));
  }
}

void ShapeEllipsis(ShapedText& shaped, const FontFamily& family, std::shared_ptr<Typeface> face) {
  if (!face->Has(kEllipsis)) face = family.Fallback(kEllipsis, false);
  if (!face) return;
  const auto glyphs = face->Shape({&kEllipsis, 1}, 0, 1, false);
  if (glyphs.empty()) return;
  shaped.ellipsisFace = Keep(shaped, face);
  shaped.ellipsis = glyphs.front();
}

}  // namespace

ShapedText ShapeText(StyledText text, const FontFamily& family) {
  ShapedText shaped{.styled = std::move(text)};
  const auto regular = family.Face(false, false);
  if (regular) shaped.metrics = regular->GetMetrics();
  shaped.characters.resize(shaped.styled.characters.size());
  if (shaped.characters.empty()) return shaped;

  Analyse(shaped);
  ChooseFaces(shaped, family);
  for (int begin = 0, end = 0; begin < std::ssize(shaped.characters); begin = end) {
    end = EndOfRun(shaped, begin);
    if (shaped.characters[begin].face) ShapeRun(shaped, begin, end);
  }
  if (regular) ShapeEllipsis(shaped, family, regular);
  return shaped;
}

}  // namespace veltora
