/*
 * Loads one font from memory and serves it through two libraries: HarfBuzz turns runs of code
 * points into placed glyphs, and FreeType draws a glyph as a distance field. FromBytes fills the
 * handles that the other methods use without checking, so it is the only way to get a usable
 * typeface. Shape reuses one buffer and Field the face's one glyph slot, so both change shared
 * state although they are const, and calls on the same typeface must not overlap. Shape and the
 * metrics give ems, Field gives pixels.
 */
#include "engine/ui/text/typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <hb.h>

#include "engine/core/slots.h"

namespace veltora {
namespace {

struct TypefaceCount {
  std::uint32_t made = 0;
};

}  // namespace

struct Typeface::Handles {
  // Both libraries read the font from here without copying it, so it must stay unchanged for as
  // long as the face and the font live.
  std::string bytes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  float emsPerUnit = 0;

  // Closing the library frees the face too. The HarfBuzz calls accept null, which they get when
  // loading stopped early.
  ~Handles() {
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    if (library) FT_Done_FreeType(library);
  }
};

Typeface::Typeface() : handles_(std::make_unique<Handles>()), id_(++Slot<TypefaceCount>().made) {}
Typeface::~Typeface() = default;

std::shared_ptr<Typeface> Typeface::FromBytes(std::string bytes) {
  std::shared_ptr<Typeface> typeface(new Typeface);
  Handles& own = *typeface->handles_;
  own.bytes = std::move(bytes);
  const auto* data = reinterpret_cast<const FT_Byte*>(own.bytes.data());
  // Each test relies on the ones before it. Zero units per em would end in a division by zero
  // below. Returning null drops `typeface`, which frees whatever was already opened.
  if (FT_Init_FreeType(&own.library) || FT_New_Memory_Face(own.library, data, std::ssize(own.bytes), 0, &own.face) ||
      !FT_IS_SCALABLE(own.face) || own.face->units_per_EM == 0) {
    return nullptr;
  }
  const FT_Int spread = GlyphField::kSpread;
  FT_Property_Set(own.library, "bsdf", "spread", &spread);

  hb_blob_t* blob = hb_blob_create(own.bytes.data(), own.bytes.size(), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  own.font = hb_font_create(face);
  own.buffer = hb_buffer_create();
  // The font holds a reference to the face and the face one to the blob, so only the local
  // references end here.
  hb_face_destroy(face);
  hb_blob_destroy(blob);

  own.emsPerUnit = 1.0f / own.face->units_per_EM;
  Metrics& metrics = typeface->metrics_;
  // Without a positive ascender the default metrics stay. Descenders are usually negative, hence
  // the absolute value: -200 at 1000 units per em gives 0.2.
  if (own.face->ascender > 0) {
    metrics.ascent = own.face->ascender * own.emsPerUnit;
    metrics.descent = std::abs(own.face->descender) * own.emsPerUnit;
  }
  if (own.face->underline_thickness > 0) {
    metrics.underlineDepth = std::abs(own.face->underline_position) * own.emsPerUnit;
    metrics.underlineThickness = own.face->underline_thickness * own.emsPerUnit;
  }
  return typeface;
}

bool Typeface::IsBold() const { return handles_->face->style_flags & FT_STYLE_FLAG_BOLD; }
bool Typeface::IsItalic() const { return handles_->face->style_flags & FT_STYLE_FLAG_ITALIC; }

bool Typeface::Has(char32_t character) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(handles_->font, character, &glyph);
}

// HarfBuzz sees the whole text but shapes only the run, so neighbours can still affect the letter
// forms at its edges. Clusters therefore count from the start of `text`, not from `begin`. Glyphs
// come in visual order, left to right even for a right-to-left run.
std::vector<ShapedGlyph> Typeface::Shape(std::u32string_view text, int begin, int end, bool rightToLeft) const {
  hb_buffer_t* buffer = handles_->buffer;
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), text.size(), begin, end - begin);
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // Fills in only what is still unset, such as the script, so the direction given above stays.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(handles_->font, buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  // A new HarfBuzz font is scaled to its units per em, so at 1000 units an advance of 500 becomes
  // 0.5.
  const float scale = handles_->emsPerUnit;
  std::vector<ShapedGlyph> glyphs(count);
  for (unsigned i = 0; i < count; ++i) {
    glyphs[i] = {infos[i].codepoint, static_cast<int>(infos[i].cluster), positions[i].x_advance * scale,
                 Vec2(positions[i].x_offset, positions[i].y_offset) * scale};
  }
  return glyphs;
}

GlyphField Typeface::Field(std::uint32_t glyph, int pixelsPerEm) const {
  FT_Face face = handles_->face;
  // Going through a bitmap is several times faster than measuring the outline, and copes with overlapping contours.
  if (FT_Set_Pixel_Sizes(face, 0, pixelsPerEm) ||
      FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER)) {
    return {};
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // At 32 pixels per em a glyph may be up to 160 pixels wide or high. Larger ones, and blank ones
  // such as a space, give an empty field.
  const unsigned largest = pixelsPerEm * 5;
  if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.width > largest || bitmap.rows > largest ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF)) {
    return {};
  }
  // `bitmap` refers to the glyph slot, so after the second rendering it shows the distance field,
  // which is larger than the first bitmap by the spread around it.
  GlyphField field{Int2(bitmap.width, bitmap.rows), Int2(face->glyph->bitmap_left, face->glyph->bitmap_top)};
  for (int row = 0; row < field.size.y; ++row) {
    // Rows may be padded, so the step is the pitch while only the width is copied, leaving the
    // distances tightly packed.
    const unsigned char* start = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    field.distances.insert(field.distances.end(), start, start + field.size.x);
  }
  return field;
}

}  // namespace veltora
