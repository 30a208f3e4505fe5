#include "engine/text/typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <fmt/format.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/shared_library.h"
#include "engine/core/slots.h"

namespace veltora {
namespace {

// A scene without text needs neither the font nor the shaping library, which bring several of their own; they are
// opened when the first typeface is read.
struct TextLibraries {
#define VELTORA_TEXT_FUNCTIONS(X)       \
  X(FT_Done_FreeType)                   \
  X(FT_Init_FreeType)                   \
  X(FT_Load_Glyph)                      \
  X(FT_New_Memory_Face)                 \
  X(FT_Property_Set)                    \
  X(FT_Render_Glyph)                    \
  X(FT_Select_Size)                     \
  X(FT_Set_Pixel_Sizes)                 \
  X(hb_blob_create)                     \
  X(hb_blob_destroy)                    \
  X(hb_buffer_add_utf32)                \
  X(hb_buffer_clear_contents)           \
  X(hb_buffer_create)                   \
  X(hb_buffer_destroy)                  \
  X(hb_buffer_get_glyph_infos)          \
  X(hb_buffer_get_glyph_positions)      \
  X(hb_buffer_guess_segment_properties) \
  X(hb_buffer_set_direction)            \
  X(hb_face_create)                     \
  X(hb_face_destroy)                    \
  X(hb_face_get_upem)                   \
  X(hb_font_create)                     \
  X(hb_font_destroy)                    \
  X(hb_font_get_nominal_glyph)          \
  X(hb_shape)
  VELTORA_TEXT_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

const TextLibraries& Text() {
  static const LibraryFunctions<TextLibraries> text(
      "Text cannot be shown", {"libfreetype.so.6", "libharfbuzz.so.0"},
      [](const SharedLibrary& library, TextLibraries& functions) { VELTORA_TEXT_FUNCTIONS(VELTORA_LIBRARY_FIND) });
  return text.Get();
}

struct TypefaceCount {
  std::uint32_t made = 0;
};

std::uint32_t BigEndian(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

/// The tables of a TrueType or OpenType font, or of a collection of them, which the shaping library reads. The font
/// library reads other formats too (web fonts, Type 1), but text shaped without their tables would find none of its
/// characters in them and be drawn in fallback faces without a word.
bool HoldsTables(std::string_view bytes) {
  const std::string_view tag = bytes.substr(0, 4);
  return tag == std::string_view("\0\1\0\0", 4) || tag == "true" || tag == "OTTO" || tag == "ttcf";
}

/// For bytes of tables: false when the first face's table of contents, or a table that it lists, runs past the end of
/// the bytes, as in a file cut short: its outlines would then fail to load one by one, and its text would go undrawn
/// without a word.
bool TablesInside(std::string_view bytes) {
  if (bytes.size() < 12) return false;
  std::uint64_t directory = 0;
  if (bytes.starts_with("ttcf")) {
    if (bytes.size() < 16) return false;
    directory = BigEndian(bytes, 12, 4);
  }
  if (directory + 12 > bytes.size()) return false;
  const std::uint64_t tables = BigEndian(bytes, directory + 4, 2);
  if (directory + 12 + 16 * tables > bytes.size()) return false;
  for (std::uint64_t i = 0; i < tables; ++i) {
    const std::size_t record = directory + 12 + 16 * i;
    if (std::uint64_t{BigEndian(bytes, record + 8, 4)} + BigEndian(bytes, record + 12, 4) > bytes.size()) {
      return false;
    }
  }
  return true;
}

/// The fixed size with the most pixels to the em, or -1 when there is none.
int LargestStrike(FT_Face face) {
  int largest = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    if (largest < 0 || face->available_sizes[i].y_ppem > face->available_sizes[largest].y_ppem) largest = i;
  }
  return largest;
}

/// Colour glyphs come with their colours multiplied by their alpha, blue first; each pixel of `to` is the mean of the
/// part of `from` below it.
GlyphPicture Resampled(const FT_Bitmap& from, float scale) {
  GlyphPicture picture;
  picture.size = Int2(std::max(1, static_cast<int>(std::lround(from.width * scale))),
                      std::max(1, static_cast<int>(std::lround(from.rows * scale))));
  picture.colours.resize(static_cast<std::size_t>(picture.size.x) * picture.size.y * 4);
  const float stepX = static_cast<float>(from.width) / picture.size.x;
  const float stepY = static_cast<float>(from.rows) / picture.size.y;
  const auto span = [](float low, float high, int limit) {
    return std::pair(static_cast<int>(low), std::min(limit, static_cast<int>(std::ceil(high))));
  };
  for (int y = 0; y < picture.size.y; ++y) {
    const float top = y * stepY, bottom = top + stepY;
    const auto [firstRow, endRow] = span(top, bottom, static_cast<int>(from.rows));
    for (int x = 0; x < picture.size.x; ++x) {
      const float left = x * stepX, right = left + stepX;
      const auto [firstColumn, endColumn] = span(left, right, static_cast<int>(from.width));
      std::array<float, 4> sum{};
      float weights = 0;
      for (int row = firstRow; row < endRow; ++row) {
        const float high = std::min<float>(bottom, row + 1) - std::max<float>(top, row);
        const unsigned char* line = from.buffer + static_cast<std::ptrdiff_t>(row) * from.pitch;
        for (int column = firstColumn; column < endColumn; ++column) {
          const float weight = high * (std::min<float>(right, column + 1) - std::max<float>(left, column));
          const unsigned char* bgra = line + static_cast<std::ptrdiff_t>(column) * 4;
          for (int channel = 0; channel < 3; ++channel) sum[channel] += weight * bgra[2 - channel];
          sum[3] += weight * bgra[3];
          weights += weight;
        }
      }
      std::uint8_t* out = &picture.colours[(static_cast<std::size_t>(y) * picture.size.x + x) * 4];
      for (int channel = 0; channel < 4; ++channel) {
        out[channel] =
            static_cast<std::uint8_t>(std::lround(weights > 0 ? std::min(255.0f, sum[channel] / weights) : 0));
      }
    }
  }
  return picture;
}

}  // namespace

struct Typeface::Handles {
  std::shared_ptr<const std::string> bytes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  float emsPerUnit = 0;
  int strike = -1;  ///< The fixed size that colour pictures are read at, or -1 for a face of outlines.

  // Nothing was made, and the libraries may not even be open, while the library handle is null.
  ~Handles() {
    if (!library) return;
    const TextLibraries& text = Text();
    text.hb_buffer_destroy(buffer);
    text.hb_font_destroy(font);
    text.FT_Done_FreeType(library);
  }
};

Typeface::Typeface() : handles_(std::make_unique<Handles>()), id_(++Slot<TypefaceCount>().made) {}
Typeface::~Typeface() = default;

std::shared_ptr<Typeface> Typeface::FromBytes(std::string bytes) {
  return FromBytes(std::make_shared<const std::string>(std::move(bytes)));
}

std::shared_ptr<Typeface> Typeface::FromBytes(std::shared_ptr<const std::string> bytes) {
  if (!bytes || !HoldsTables(*bytes) || !TablesInside(*bytes)) return nullptr;
  std::shared_ptr<Typeface> typeface(new Typeface);
  Handles& own = *typeface->handles_;
  own.bytes = std::move(bytes);
  const TextLibraries& text = Text();
  const auto* data = reinterpret_cast<const FT_Byte*>(own.bytes->data());
  if (text.FT_Init_FreeType(&own.library) ||
      text.FT_New_Memory_Face(own.library, data, std::ssize(*own.bytes), 0, &own.face)) {
    return nullptr;
  }
  // A face of colour pictures has no outlines, only pictures at fixed sizes, which are scaled to any other.
  own.strike = FT_HAS_COLOR(own.face) ? LargestStrike(own.face) : -1;
  if (!FT_IS_SCALABLE(own.face) && own.strike < 0) return nullptr;
  if (own.strike >= 0 && text.FT_Select_Size(own.face, own.strike)) return nullptr;
  const FT_Int spread = GlyphField::kSpread;
  text.FT_Property_Set(own.library, "bsdf", "spread", &spread);

  hb_blob_t* blob =
      text.hb_blob_create(own.bytes->data(), own.bytes->size(), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = text.hb_face_create(blob, 0);
  own.font = text.hb_font_create(face);
  own.buffer = text.hb_buffer_create();
  // The font library reads no size of the em from a face without outlines; the shaping library reads it from the
  // font's header all the same.
  const unsigned unitsPerEm = own.face->units_per_EM ? own.face->units_per_EM : text.hb_face_get_upem(face);
  text.hb_face_destroy(face);
  text.hb_blob_destroy(blob);
  if (unitsPerEm == 0) return nullptr;

  own.emsPerUnit = 1.0f / static_cast<float>(unitsPerEm);
  Metrics& metrics = typeface->metrics_;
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

std::string Typeface::Refusal(std::string_view bytes) {
  constexpr std::string_view kBring = "bring its TrueType (.ttf) or OpenType (.otf) file";
  const std::string_view tag = bytes.substr(0, 4);
  if (tag == "wOFF" || tag == "wOF2") return fmt::format("it is a web font (WOFF), packed for browsers: {}", kBring);
  if (bytes.starts_with("\x80\x01") || bytes.starts_with("%!PS-AdobeFont") || bytes.starts_with("%!FontType1")) {
    return fmt::format("it is a Type 1 font, which is not read: {}", kBring);
  }
  if (!HoldsTables(bytes)) return fmt::format("it is not a TrueType or OpenType font: {}", kBring);
  if (!TablesInside(bytes)) return "it is cut short or damaged: bring a complete copy of the file";
  return "it has no outlines that scale (only pictures at fixed sizes) or is damaged: bring a TrueType (.ttf) or "
         "OpenType (.otf) font with outlines";
}

bool Typeface::IsColoured() const { return handles_->strike >= 0; }

bool Typeface::IsBold() const { return handles_->face->style_flags & FT_STYLE_FLAG_BOLD; }
bool Typeface::IsItalic() const { return handles_->face->style_flags & FT_STYLE_FLAG_ITALIC; }

bool Typeface::Has(char32_t character) const {
  hb_codepoint_t glyph = 0;
  return Text().hb_font_get_nominal_glyph(handles_->font, character, &glyph);
}

const std::shared_ptr<const std::string>& Typeface::Bytes() const { return handles_->bytes; }

std::vector<ShapedGlyph> Typeface::Shape(std::u32string_view text, int begin, int end, bool rightToLeft) const {
  const TextLibraries& shaping = Text();
  hb_buffer_t* buffer = handles_->buffer;
  shaping.hb_buffer_clear_contents(buffer);
  shaping.hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), text.size(), begin,
                              end - begin);
  shaping.hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  shaping.hb_buffer_guess_segment_properties(buffer);
  shaping.hb_shape(handles_->font, buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = shaping.hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = shaping.hb_buffer_get_glyph_positions(buffer, &count);
  const float scale = handles_->emsPerUnit;
  std::vector<ShapedGlyph> glyphs(count);
  for (unsigned i = 0; i < count; ++i) {
    glyphs[i] = {infos[i].codepoint, static_cast<int>(infos[i].cluster), positions[i].x_advance * scale,
                 Vec2(positions[i].x_offset, positions[i].y_offset) * scale};
  }
  return glyphs;
}

GlyphField Typeface::Field(std::uint32_t glyph, int pixelsPerEm, int widest) const {
  const TextLibraries& text = Text();
  FT_Face face = handles_->face;
  if (IsColoured() || pixelsPerEm <= 0) return {};
  // Going through a bitmap is several times faster than measuring the outline, and copes with overlapping contours.
  if (text.FT_Set_Pixel_Sizes(face, 0, pixelsPerEm) ||
      text.FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER)) {
    return {};
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // A whole phrase may be one glyph, as the basmala is, seven ems across; only a damaged font's are wider than this.
  const std::uint64_t largest = std::uint64_t{16} * static_cast<std::uint64_t>(pixelsPerEm);
  if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.width > largest || bitmap.rows > largest) return {};
  // The distances reach beyond the ink on each side.
  const Int2 fieldSize(static_cast<int>(bitmap.width) + 2 * GlyphField::kSpread,
                       static_cast<int>(bitmap.rows) + 2 * GlyphField::kSpread);
  if (fieldSize.x > widest) return {.size = fieldSize};
  if (text.FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF)) return {};
  GlyphField field{Int2(bitmap.width, bitmap.rows), Int2(face->glyph->bitmap_left, face->glyph->bitmap_top)};
  for (int row = 0; row < field.size.y; ++row) {
    const unsigned char* start = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    field.distances.insert(field.distances.end(), start, start + field.size.x);
  }
  return field;
}

GlyphPicture Typeface::Picture(std::uint32_t glyph, int pixelsPerEm) const {
  const TextLibraries& text = Text();
  FT_Face face = handles_->face;
  if (!IsColoured() || pixelsPerEm <= 0 || text.FT_Load_Glyph(face, glyph, FT_LOAD_COLOR)) return {};
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const float strikeEm = face->available_sizes[handles_->strike].y_ppem / 64.0f;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0 ||
      bitmap.pitch < 4 * static_cast<int>(bitmap.width) || strikeEm <= 0) {
    return {};
  }
  const float scale = pixelsPerEm / strikeEm;
  // A picture larger than any screen or page shows is refused rather than made.
  constexpr float kLargestSide = 4096;
  if (bitmap.width * scale > kLargestSide || bitmap.rows * scale > kLargestSide) return {};
  GlyphPicture picture = Resampled(bitmap, scale);
  picture.topLeft = Int2(static_cast<int>(std::lround(face->glyph->bitmap_left * scale)),
                         static_cast<int>(std::lround(face->glyph->bitmap_top * scale)));
  return picture;
}

}  // namespace veltora
