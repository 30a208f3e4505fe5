#pragma once

#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/ui/graphics/graphic_mesh.h"
#include "engine/ui/text/text_layout.h"

namespace veltora {

/// The distance fields of all glyphs in use, of every font, in one picture: all labels can be drawn together. Glyphs
/// in their own colours, such as emoji, lie in it too, their alpha where the others' distances are and their colours
/// in a page of their own beside it. Its coordinates are texels, so they stay right when it grows.
class GlyphAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kTallest = 8192;
  static constexpr Rect kSolid{2, 2, 0, 0};  ///< A place that is all ink.

  struct Entry {
    Rect texels;
    Rect ems;               ///< Around the pen position. Empty for a glyph without ink.
    bool coloured = false;  ///< The texels hold the glyph's own colours rather than a distance field.
  };

  GlyphAtlas();

  /// The glyph in enough detail for that size on the screen.
  Entry Find(const Typeface& face, std::uint32_t glyph, float pixelsPerEm);

  /// A glyph found no room. Whoever calls `Clear` has all labels rebuild their meshes.
  bool IsFull() const { return full_; }
  void Clear();
  /// Grows with every `Clear`.
  std::uint64_t Clears() const { return clears_; }

  int Height() const { return texels_.size() / kWidth; }
  const std::vector<std::uint8_t>& Texels() const { return texels_; }
  /// Red, green and blue for each texel, multiplied by the alpha in `Texels`, where a colour glyph lies: the colour
  /// page. Empty until a colour glyph is first found.
  const std::vector<std::uint8_t>& Colours() const { return colours_; }
  /// The rows (first, and one past the last) written since the last call.
  Int2 TakeChangedRows();

 private:
  /// Marks the atlas full when there is no room.
  std::optional<Int2> Reserve(Int2 size);
  Entry FindPicture(const Typeface& face, std::uint32_t glyph, float pixelsPerEm);

  std::unordered_map<std::uint64_t, Entry> entries_;
  /// Colour glyphs are made for each size in whole pixels.
  std::map<std::tuple<std::uint32_t, std::uint32_t, int>, Entry> pictures_;
  std::vector<std::uint8_t> texels_;
  std::vector<std::uint8_t> colours_;
  Int2 cursor_;
  int shelfHeight_ = 0;
  Int2 changedRows_;
  bool full_ = false;
  std::uint64_t clears_ = 0;
};

/// Adds the glyphs and their underlines. Baselines land on whole pixels counted from `pixelOrigin`.
void AddTextMesh(GraphicMesh& mesh, const ShapedText& text, const TextLayout& layout, Color color, Vec2 pixelOrigin,
                 float pixel);

}  // namespace veltora
