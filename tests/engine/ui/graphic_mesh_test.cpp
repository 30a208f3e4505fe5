#include <gtest/gtest.h>

#include "engine/core/slots.h"
#include "engine/system/files.h"
#include "engine/text/font_family.h"
#include "engine/text/installed_fonts.h"
#include "engine/ui/graphics/shape_meshes.h"
#include "engine/ui/text/glyph_atlas.h"

namespace veltora {
namespace {

/// The area that shows: what lies outside an edge is left out, and overlaps count twice.
float InkedArea(const GraphicMesh& mesh) {
  float area = 0;
  for (std::size_t first = 0; first < mesh.indices.size(); first += 3) {
    GraphicMesh triangle{.indices = {0, 1, 2}};
    for (int i = 0; i < 3; ++i) triangle.AddVertex(mesh.vertices.at(mesh.indices.at(first + i)));
    for (int edge = 0; edge < 3; ++edge) {
      for (GraphicVertex& vertex : triangle.vertices) vertex.position.z = vertex.edges[edge];
      triangle.Clip({0, 0, 1, 0});
    }
    for (std::size_t i = 0; i < triangle.indices.size(); i += 3) {
      const auto corner = [&](int which) { return triangle.vertices[triangle.indices[i + which]].position; };
      area += std::abs(glm::cross(corner(1) - corner(0), corner(2) - corner(0)).z) / 2;
    }
  }
  return area;
}

TEST(GraphicMeshTest, RoundedBoxesCoverTheirArea) {
  const std::vector<std::pair<RoundedBox, float>> cases{
      {{.rect = {0, 0, 100, 40}}, 4000},
      {{.rect = {0, 0, 100, 40}, .radii = {20, 0, 20, 0}}, 4000 - 800 + kPi * 200},
      {{.rect = {0, 0, 100, 100}, .radii = Vec4(50), .thickness = 10}, kPi * (2500 - 1600)},
      {{.rect = {0, 0, -5, 40}}, 0},
  };
  for (const auto& [box, area] : cases) {
    GraphicMesh mesh;
    AddRoundedBox(mesh, box, 1);
    EXPECT_NEAR(InkedArea(mesh), area, area * 0.005);
  }
}

TEST(GraphicMeshTest, ASectorKeepsItsShareOfADisc) {
  for (const float sweep : {0.0f, 30.0f, -90.0f, 350.0f}) {
    GraphicMesh mesh;
    AddRoundedBox(mesh, {.rect = {-50, -50, 100, 100}, .radii = Vec4(50)}, 1);
    mesh.KeepSector({}, 90, sweep, 1);
    EXPECT_NEAR(InkedArea(mesh), kPi * 2500 * std::abs(sweep) / 360, 15) << sweep;
  }
}

TEST(GraphicMeshTest, AStrokeHasMitredBendsAndRoundEnds) {
  GraphicMesh mesh;
  AddStroke(mesh, std::vector<Vec2>{{0, 0}, {100, 0}, {100, 0}, {100, 100}}, 10, kWhite, 1);
  EXPECT_NEAR(InkedArea(mesh), 2000 + kPi * 25, 3);
}

TEST(GraphicMeshTest, AGlyphIsInkOnItsStemAndClearBesideIt) {
  const SlotStore slots;
  const ShapedText text = ShapeText(ParseMarkup("T ", false), {});
  GraphicMesh mesh;
  AddTextMesh(mesh, text, LayOutText(text, {}, {0, 0, 100, 100}), kWhite, {}, 1);
  ASSERT_EQ(mesh.vertices.size(), 4u);
  const auto distanceAt = [&](Vec2 fraction) {
    const Int2 texel = glm::mix(mesh.vertices[0].uv, mesh.vertices[2].uv, fraction);
    return Slot<GlyphAtlas>().Texels().at(texel.y * GlyphAtlas::kWidth + texel.x);
  };
  EXPECT_GT(distanceAt({0.5f, 0.3f}), 128);
  EXPECT_GT(distanceAt({0.25f, 0.83f}), 128);
  EXPECT_LT(distanceAt({0.25f, 0.17f}), 128);
}

/// The font with its em shrunk by `factor`, so that every glyph is that much larger in ems.
std::string WithSmallerEm(std::string font, int factor) {
  const auto read = [&](std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | static_cast<std::uint8_t>(font.at(at + i));
    return value;
  };
  for (std::size_t record = 12; record < 12 + 16 * std::size_t{read(4, 2)}; record += 16) {
    if (font.compare(record, 4, "head") != 0) continue;
    const std::size_t unitsPerEm = read(record + 8, 4) + 18;
    const std::uint32_t smaller = read(unitsPerEm, 2) / factor;
    font[unitsPerEm] = static_cast<char>(smaller >> 8);
    font[unitsPerEm + 1] = static_cast<char>(smaller & 0xFF);
  }
  return font;
}

// The basmala is one glyph seven ems across, and in a font with a smaller em fourteen: it is drawn whole at every
// size, not left out.
TEST(GraphicMeshTest, ALigatureManyEmsWideIsDrawnSmallAndLarge) {
  const SlotStore slots;
  const std::string font = ReadFile(InstalledFontFile("NotoSansArabic-Regular").value());
  for (const int factor : {1, 2}) {
    const std::shared_ptr<Typeface> face = Typeface::FromBytes(WithSmallerEm(font, factor));
    ASSERT_NE(face, nullptr);
    const std::vector<ShapedGlyph> glyphs = face->Shape(U"\uFDFD", 0, 1, true);
    ASSERT_EQ(glyphs.size(), 1u);
    ASSERT_GT(glyphs[0].advance, 7 * factor);
    for (const float pixelsPerEm : {10.0f, 40.0f, 400.0f}) {
      const GlyphAtlas::Entry entry = Slot<GlyphAtlas>().Find(*face, glyphs[0].id, pixelsPerEm);
      EXPECT_NEAR(entry.ems.width, glyphs[0].advance, 0.5f * factor) << factor << " at " << pixelsPerEm;
    }
  }
}

// The atlas took a third of a second over the fine field of a basmala fourteen ems across, only to find it too wide
// for a row and throw it away: a field wider than asked for is measured, not made.
TEST(GraphicMeshTest, AFieldWiderThanAskedForComesWithItsSizeAlone) {
  const SlotStore slots;
  const auto face =
      Typeface::FromBytes(WithSmallerEm(ReadFile(InstalledFontFile("NotoSansArabic-Regular").value()), 2));
  ASSERT_NE(face, nullptr);
  const std::uint32_t basmala = face->Shape(U"\uFDFD", 0, 1, true).at(0).id;
  const GlyphField whole = face->Field(basmala, 128);
  ASSERT_GT(whole.size.x, GlyphAtlas::kWidth);
  ASSERT_FALSE(whole.distances.empty());
  const GlyphField measured = face->Field(basmala, 128, GlyphAtlas::kWidth - 1);
  EXPECT_EQ(measured.size, whole.size);
  EXPECT_TRUE(measured.distances.empty());
  EXPECT_EQ(face->Field(basmala, 128, whole.size.x).distances, whole.distances);
}

TEST(GraphicMeshTest, AnEmojiIsDrawnFromTheColourPageInItsOwnColoursFadedAsItsText) {
  const SlotStore slots;
  const ShapedText text = ShapeText(ParseMarkup("T\U0001F525", false), {});
  GraphicMesh mesh;
  const Color ink(0, 0, 1, 0.5f);
  AddTextMesh(mesh, text, LayOutText(text, {.size = 40}, {0, 0, 200, 100}), ink, {}, 1);
  ASSERT_EQ(mesh.vertices.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mesh.vertices[i].edges.y, GraphicVertex::kInside);
    EXPECT_EQ(mesh.vertices[i].color, ink);
  }
  for (int i = 4; i < 8; ++i) {
    EXPECT_EQ(mesh.vertices[i].edges.y, GraphicVertex::kColouredGlyph);
    EXPECT_EQ(mesh.vertices[i].color, kWhite.WithAlpha(0.5f));
  }
  // Drawn pixel for pixel at its size, from the largest picture that the font has.
  const Vec2 size = mesh.vertices[6].position - mesh.vertices[4].position;
  EXPECT_NEAR(glm::abs(size.x), 40 * 136 / 109.0f, 1.5f);
  EXPECT_NEAR(glm::abs(mesh.vertices[6].uv.x - mesh.vertices[4].uv.x), glm::abs(size.x), 1.0f);

  const GlyphAtlas& atlas = Slot<GlyphAtlas>();
  ASSERT_EQ(atlas.Colours().size(), atlas.Texels().size() * 3);
  const auto at = [&](Vec2 fraction) {
    const Int2 texel = glm::mix(mesh.vertices[4].uv, mesh.vertices[6].uv, fraction);
    const std::size_t index = static_cast<std::size_t>(texel.y) * GlyphAtlas::kWidth + texel.x;
    return std::array{atlas.Colours().at(3 * index), atlas.Colours().at(3 * index + 1),
                      atlas.Colours().at(3 * index + 2), atlas.Texels().at(index)};
  };
  // A flame, upright: orange on its flanks, pale yellow in its heart, and clear in the corners.
  const auto flank = at({0.25f, 0.45f});
  EXPECT_GT(flank[3], 250);
  EXPECT_GT(flank[0], 240);
  EXPECT_LT(flank[2], 40);
  const auto heart = at({0.5f, 0.2f});
  EXPECT_GT(heart[1], 200);
  EXPECT_GT(heart[2], 100);
  for (const Vec2& corner : {Vec2(0.02f, 0.02f), Vec2(0.98f, 0.98f)}) EXPECT_LT(at(corner)[3], 10);
}

}  // namespace
}  // namespace veltora
