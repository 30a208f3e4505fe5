// A font file found on the machine, of outlines or of colour pictures: opened, made to shape text with emoji, and
// its first glyphs drawn at sizes from a tiny one to one larger than any screen's. One that is not read is refused in
// words.
#include "engine/core/slots.h"
#include "engine/text/typeface.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(typeface) {
  static SlotStore slots;
  const std::shared_ptr<Typeface> face = Typeface::FromBytes(std::string(text));
  if (!face) {
    Typeface::Refusal(text);
    return;
  }
  const std::u32string words =
      U"A\U0001F600\U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 "
      U"\U0001F1EB\U0001F1F7 1\uFE0F\u20E3 \u00E9";
  for (const bool rightToLeft : {false, true}) {
    for (const ShapedGlyph& glyph : face->Shape(words, 0, static_cast<int>(words.size()), rightToLeft)) {
      if (glyph.character < 0 || glyph.character >= static_cast<int>(words.size())) {
        throw Error("A glyph for character {} of {}", glyph.character, words.size());
      }
    }
  }
  face->Has(U'\U0001F600');
  for (std::uint32_t glyph = 0; glyph < 6; ++glyph) {
    for (const int pixelsPerEm : {1, 40, 3000}) {
      const GlyphPicture picture = face->Picture(glyph, pixelsPerEm);
      if (picture.colours.size() != static_cast<std::size_t>(picture.size.x) * picture.size.y * 4) {
        throw Error("A picture of {}x{} pixels holds {} bytes", picture.size.x, picture.size.y, picture.colours.size());
      }
    }
    const GlyphField field = face->Field(glyph, 40);
    if (field.distances.size() != static_cast<std::size_t>(field.size.x) * field.size.y) {
      throw Error("A field of {}x{} pixels holds {} values", field.size.x, field.size.y, field.distances.size());
    }
  }
}
