#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/maths.h"

namespace veltora {

/// Lengths are in ems.
struct ShapedGlyph {
  std::uint32_t id = 0;
  int character = 0;  ///< The first character of the cluster that this glyph belongs to.
  float advance = 0;
  Vec2 offset;
};

/// The distance to a glyph's outline: 128 on it, more inside. Rows start at the top.
struct GlyphField {
  static constexpr int kSpread = 6;  ///< Pixels of distance that the values span on each side of the outline.

  Int2 size;
  Int2 topLeft;  ///< From the pen position, y up.
  std::vector<std::uint8_t> distances;
};

/// A glyph in its own colours, multiplied by their alpha: red, green, blue and alpha for each pixel, rows from the
/// top.
struct GlyphPicture {
  Int2 size;
  Int2 topLeft;  ///< From the pen position, y up.
  std::vector<std::uint8_t> colours;
};

/// One font file: shapes text and draws its glyphs.
class Typeface {
 public:
  /// In ems; all are positive.
  struct Metrics {
    float ascent = 0.93f, descent = 0.25f, underlineDepth = 0.1f, underlineThickness = 0.06f;
  };

  /// Null when the bytes are neither a scalable TrueType or OpenType font (a collection's first) nor one of colour
  /// pictures.
  static std::shared_ptr<Typeface> FromBytes(std::string bytes);
  static std::shared_ptr<Typeface> FromBytes(std::shared_ptr<const std::string> bytes);
  /// Why bytes that `FromBytes` refused make no typeface, and what to bring instead, in words for whoever brought them.
  static std::string Refusal(std::string_view bytes);
  ~Typeface();

  /// Never used again for another typeface.
  std::uint32_t Id() const { return id_; }
  const Metrics& GetMetrics() const { return metrics_; }
  /// Its glyphs are pictures in their own colours, which `Picture` draws; `Field` has none.
  bool IsColoured() const;
  bool IsBold() const;
  bool IsItalic() const;
  bool Has(char32_t character) const;
  /// The font file's bytes, which a document embeds the glyphs that it uses from.
  const std::shared_ptr<const std::string>& Bytes() const;

  /// The glyphs of characters `begin` to `end`, from left to right. The rest of `text` is context for joining.
  std::vector<ShapedGlyph> Shape(std::u32string_view text, int begin, int end, bool rightToLeft) const;
  /// Empty for a glyph without ink, or one more than 16 ems across or high. A field more than `widest` texels across
  /// comes with its size alone, without its distances, which take long to find for a large one.
  GlyphField Field(std::uint32_t glyph, int pixelsPerEm, int widest = std::numeric_limits<int>::max()) const;
  /// A colour glyph scaled from the face's largest picture size; empty for a glyph without a picture.
  GlyphPicture Picture(std::uint32_t glyph, int pixelsPerEm) const;

 private:
  struct Handles;
  Typeface();

  std::unique_ptr<Handles> handles_;
  std::uint32_t id_;
  Metrics metrics_;
};

}  // namespace veltora
