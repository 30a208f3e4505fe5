/*
 * Packs glyphs into one growing texture and builds text meshes that sample it. AddTextMesh asks
 * Find for a glyph at its size on the screen; Find answers from its cache or draws the glyph,
 * takes room through Reserve and copies the texels in, with FindPicture doing the same for
 * coloured fonts. Room is given out along shelves from row 0 up and is not given back until Clear,
 * after which entries handed out before may point at the wrong texels.
 */
#include "engine/ui/text/glyph_atlas.h"

#include "engine/core/slots.h"

namespace veltora {
namespace {

constexpr int kOrdinaryDetail = 48;
constexpr int kFineDetail = 128;
constexpr int kSolidSide = 4;
constexpr float kImitatedWeight = 0.022f;  ///< Ems added around a glyph when its font has no bold face.
constexpr float kImitatedSlant = 0.2f;
constexpr float kStrikeHeight = 0.27f;
/// Larger colour glyphs are stretched from this size.
constexpr int kLargestPicture = 160;
constexpr int kColourChannels = 3;

// A style's own colour still fades with the label: alpha 0.5 on a label of alpha 0.5 gives 0.25.
Color InkOf(const CharacterStyle& style, Color label) {
  return style.color ? style.color->WithAlpha(style.color->a * label.a) : label;
}

/// A glyph of `size` texels at `at`, made at `pixelsPerEm`, whose upper left corner lies at `topLeft` from the pen.
GlyphAtlas::Entry EntryAt(Int2 at, Int2 size, Int2 topLeft, int pixelsPerEm, bool coloured) {
  // Y counts upwards, so the lower edge is the top less the height. At 48 pixels per em, a top
  // left of (-4, 36) and a size of (32, 40) give a lower left of (-4, -4) and an upper right of
  // (28, 36), which is 0.75 em above the pen.
  const Vec2 lowerLeft(topLeft.x, topLeft.y - size.y);
  const float ems = 1.0f / static_cast<float>(pixelsPerEm);
  return {Rect::FromCorners(at, at + size), Rect::FromCorners(lowerLeft * ems, (lowerLeft + Vec2(size)) * ems),
          coloured};
}

}  // namespace

GlyphAtlas::GlyphAtlas() { Clear(); }

void GlyphAtlas::Clear() {
  entries_.clear();
  pictures_.clear();
  colours_.clear();
  texels_.assign(static_cast<std::size_t>(kWidth) * 256, 0);
  for (int row = 0; row < kSolidSide; ++row)
    std::fill_n(&texels_[static_cast<std::size_t>(row) * kWidth], kSolidSide, 255);
  cursor_ = {kSolidSide + 1, 0};
  shelfHeight_ = kSolidSide + 1;
  changedRows_ = {0, Height()};
  full_ = false;
  ++clears_;
}

std::optional<Int2> GlyphAtlas::Reserve(Int2 size) {
  // One texel of gap to the right and above keeps neighbours apart. A 30 by 40 glyph placed first
  // lands at (5, 0) and moves the cursor to (36, 0) on a shelf 41 tall.
  size += 1;
  // A glyph wider than a row, as a font's picture of a long ligature may be, would run into the rows below and past
  // the end: it is left out, and the atlas is not full for it.
  if (size.x > kWidth || size.y > kTallest) return std::nullopt;
  if (cursor_.x + size.x > kWidth) cursor_ = {0, cursor_.y + std::exchange(shelfHeight_, 0)};
  if (cursor_.y + size.y > kTallest) {
    full_ = true;
    return std::nullopt;
  }
  while (cursor_.y + size.y > Height()) texels_.resize(texels_.size() * 2);
  // The colour page must match the texels in height, or an index from one would miss in the other.
  if (!colours_.empty()) colours_.resize(texels_.size() * kColourChannels);
  shelfHeight_ = std::max(shelfHeight_, size.y);
  changedRows_ = {std::min(changedRows_.x, cursor_.y), std::max(changedRows_.y, cursor_.y + size.y)};
  return std::exchange(cursor_, cursor_ + Int2(size.x, 0));
}

GlyphAtlas::Entry GlyphAtlas::Find(const Typeface& face, std::uint32_t glyph, float pixelsPerEm) {
  if (face.IsColoured()) return FindPicture(face, glyph, pixelsPerEm);
  const bool fine = pixelsPerEm > kOrdinaryDetail * 1.25f;
  // Face, detail and glyph share one key: the low 32 bits are the glyph and the bit above them is
  // the detail, which turns fine above 60 pixels per em.
  const std::uint64_t key = (std::uint64_t{face.Id()} * 2 + fine) << 32 | glyph;
  if (const auto known = entries_.find(key); known != entries_.end()) return known->second;

  int detail = fine ? kFineDetail : kOrdinaryDetail;
  GlyphField field = fine ? face.Field(glyph, detail, kWidth - 1) : face.Field(glyph, detail);
  // A glyph too wide for a row in fine detail, as a long ligature may be, is drawn from the ordinary detail instead.
  if (fine && field.size.x >= kWidth) field = face.Field(glyph, detail = kOrdinaryDetail);
  // An entry stored empty, for want of ink or of room, is not tried again until Clear.
  if (field.distances.empty()) return entries_[key];
  const std::optional<Int2> at = Reserve(field.size);
  if (!at) return entries_[key];
  // The field's rows run from the top down and the atlas's from the bottom up, so they are copied
  // in reverse.
  for (int row = 0; row < field.size.y; ++row) {
    const int fromTop = field.size.y - 1 - row;
    std::copy_n(&field.distances[static_cast<std::size_t>(fromTop) * field.size.x], field.size.x,
                &texels_[(at->y + row) * kWidth + at->x]);
  }
  return entries_[key] = EntryAt(*at, field.size, field.topLeft, detail, false);
}

GlyphAtlas::Entry GlyphAtlas::FindPicture(const Typeface& face, std::uint32_t glyph, float pixelsPerEm) {
  // Made at the size that it is shown at, pixel for pixel, it is as sharp as it can be.
  const int pixels = static_cast<int>(std::lround(Clamp(pixelsPerEm, 1.0f, static_cast<float>(kLargestPicture))));
  const std::tuple key(face.Id(), glyph, pixels);
  if (const auto known = pictures_.find(key); known != pictures_.end()) return known->second;

  const GlyphPicture picture = face.Picture(glyph, pixels);
  if (picture.colours.empty()) return pictures_[key];
  const std::optional<Int2> at = Reserve(picture.size);
  if (!at) return pictures_[key];
  if (colours_.empty()) colours_.resize(texels_.size() * kColourChannels);
  for (int row = 0; row < picture.size.y; ++row) {
    const int fromTop = picture.size.y - 1 - row;
    const std::size_t start = (static_cast<std::size_t>(at->y) + row) * kWidth + at->x;
    for (int column = 0; column < picture.size.x; ++column) {
      const std::uint8_t* rgba = &picture.colours[(static_cast<std::size_t>(fromTop) * picture.size.x + column) * 4];
      std::copy_n(rgba, kColourChannels, &colours_[(start + column) * kColourChannels]);
      texels_[start + column] = rgba[3];
    }
  }
  return pictures_[key] = EntryAt(*at, picture.size, picture.topLeft, pixels, true);
}

// Leaves an empty range, its first row past its last, so that the next min and max in Reserve take
// the new rows as they are.
Int2 GlyphAtlas::TakeChangedRows() { return std::exchange(changedRows_, {kTallest, 0}); }

void AddTextMesh(GraphicMesh& mesh, const ShapedText& text, const TextLayout& layout, Color color, Vec2 pixelOrigin,
                 float pixel) {
  auto& atlas = Slot<GlyphAtlas>();
  // Snaps a height to whole pixels from the origin. `pixel` is the side of one pixel in layout
  // units, so a glyph of size 16 at 0.5 is looked up at 32 pixels per em.
  const auto onPixel = [&](float y) { return pixelOrigin.y + Round((y - pixelOrigin.y) / pixel) * pixel; };
  const auto addQuad = [&](Rect rect, Color ink, Rect texels, float weight) {
    mesh.AddRect(rect, ink, texels);
    const auto corners = std::span(mesh.vertices).last(4);
    for (GraphicVertex& corner : corners) corner.edges.x = weight;
    return corners;
  };

  for (const TextLayout::Glyph& glyph : layout.glyphs) {
    if (glyph.size <= 0) continue;
    const auto [texels, ems, coloured] = atlas.Find(*glyph.face, glyph.id, glyph.size / pixel);
    if (ems.width <= 0) continue;
    const CharacterStyle& style = text.StyleOf(glyph.character);
    const Vec2 pen(glyph.position.x, onPixel(glyph.position.y));
    if (coloured) {
      // In its own colours, faded as the text is.
      const auto corners = addQuad(Rect::FromCorners(pen + ems.Min() * glyph.size, pen + ems.Max() * glyph.size),
                                   kWhite.WithAlpha(InkOf(style, color).a), texels, 0);
      for (GraphicVertex& corner : corners) corner.edges.y = GraphicVertex::kColouredGlyph;
      continue;
    }
    const bool imitateBold = HasStyle(style.font, FontStyle::Bold) && !glyph.face->IsBold();
    // Turns ems into texels and then into a share of twice the spread: 0.022 em at 48 texels per
    // em is 1.056 texels before that division.
    const float weight = imitateBold ? kImitatedWeight * texels.width / ems.width / (2 * GlyphField::kSpread) : 0;
    const auto corners = addQuad(Rect::FromCorners(pen + ems.Min() * glyph.size, pen + ems.Max() * glyph.size),
                                 InkOf(style, color), texels, weight);
    if (HasStyle(style.font, FontStyle::Italic) && !glyph.face->IsItalic()) {
      // Shears about the baseline: a corner 10 above it moves 2 to the right, one 5 below it moves
      // 1 to the left.
      for (GraphicVertex& corner : corners) corner.position.x += (corner.position.y - pen.y) * kImitatedSlant;
    }
  }

  const float thickness = std::max(1.0f, Round(text.metrics.underlineThickness * layout.fontSize / pixel)) * pixel;
  for (int i = 0; i < std::ssize(layout.characters); ++i) {
    const TextLayout::Character& character = layout.characters[i];
    const CharacterStyle& style = text.StyleOf(i);
    if (character.line < 0) continue;
    const TextLayout::Line& line = layout.lines[character.line];
    const auto addRule = [&](float height) {
      // Clipped to the line's box, so spaces that hang past its end get no rule.
      const float left = std::max(character.left, line.box.x), right = std::min(character.right, line.box.Max().x);
      const float top = onPixel(onPixel(line.baseline) + height * layout.fontSize);
      if (right > left) addQuad({left, top - thickness, right - left, thickness}, InkOf(style, color), atlas.kSolid, 0);
    };
    if (HasStyle(style.font, FontStyle::Underline)) addRule(-text.metrics.underlineDepth);
    if (HasStyle(style.font, FontStyle::Strikethrough)) addRule(kStrikeHeight + text.metrics.underlineThickness);
  }
}

}  // namespace veltora
