/*
 * Builds canvases from JSON fragments, takes pictures of the 1280 by 720 screen and judges them by
 * sampled colours, by the share of an area in one colour and by counters of drawing work. The
 * fixture lays a white sheet beneath the elements, so that whatever is not white counts as drawn.
 * Positions count from the lower left with y pointing up, and a nested box is placed relative to
 * its parent. The counters and the glyph atlas are shared slots, so a test copies their state
 * before the step that it measures.
 */
#include "engine/render/components/scene_stage.h"
#include "engine/system/files.h"
#include "engine/text/installed_fonts.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/hit_test.h"
#include "engine/ui/control_scene.h"
#include "engine/ui/drawing/interface_work.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/glyph_atlas.h"
#include "engine/ui/text/label.h"
#include "support/pixels.h"

namespace veltora {
namespace {

constexpr Color kRed{1, 0, 0}, kBlue{0, 0, 1};
const std::string kRedImage = R"("Image": {"color": "#FF0000"})";

class DrawingTest : public ControlScene {
 protected:
  // The sheet goes in first because later elements are drawn over earlier ones.
  void ShowOnWhite(std::vector<std::string> elements) {
    elements.insert(elements.begin(), Box("Paper", {0, 0, 1280, 720}));
    Show(elements);
  }
  Bitmap Draw(std::vector<std::string> elements) {
    ShowOnWhite(std::move(elements));
    return Screenshot();
  }
  static void ExpectColors(const Bitmap& picture, std::initializer_list<std::pair<Vec2, Color>> samples) {
    for (const auto& [point, color] : samples)
      EXPECT_TRUE(Looks(ColorAt(picture, point), color)) << point.x << ", " << point.y;
  }
  // Blended edge pixels count as ink too, so the measure needs a white background.
  static float Ink(const Bitmap& picture, Rect area) { return 1 - Coverage(picture, area, kWhite); }
  /// The name of the topmost graphic at a point on screen, or nothing when there is none.
  static std::optional<std::string> TopNameAt(Vec2 screenPoint) {
    const std::optional<GraphicHit> hit = TopGraphicAt(screenPoint);
    if (!hit) return std::nullopt;
    return std::string(hit->graphic->Name());
  }
};

// Inner sits at 200 to 400 on the screen and shares only 200 to 300 with Outer. The two circles
// have radius 100 and centres at (600, 200) and (700, 200). The large picture must show in the
// overlaps alone.
TEST_F(DrawingTest, NestedMasksClipPicturesAndPointersAlike) {
  const std::string large = Box("Large", {-500, -500, 2000, 2000}, kRedImage);
  ShowOnWhite({Box("Outer", {100, 100, 200, 200}, R"("RectMask": {})",
                   Box("Inner", {100, 100, 200, 200}, R"("RectMask": {})", large)),
               Box("Disc", {500, 100, 200, 200}, R"("Circle": {}, "Mask": {"showGraphic": false})",
                   Box("Lens", {100, 0, 200, 200}, R"("Circle": {}, "Mask": {"showGraphic": false})", large)),
               Box("After", {500, 100, 20, 20}, R"("Image": {"color": "#0000FF"})")});
  const Bitmap picture = Screenshot();
  // (610, 270) is inside the bounding boxes of both circles but 114 pixels from the second centre,
  // so clipping to rectangles would show red there. (510, 110) lies outside the disc and must be
  // blue, which proves that the mask ends with its children.
  const std::pair<Vec2, Color> points[] = {{{250, 250}, kRed},   {{150, 250}, kWhite}, {{350, 250}, kWhite},
                                           {{650, 200}, kRed},   {{550, 200}, kWhite}, {{750, 200}, kWhite},
                                           {{610, 270}, kWhite}, {{510, 110}, kBlue}};
  for (const auto& [point, color] : points) EXPECT_TRUE(Looks(ColorAt(picture, point), color)) << point.x;
  EXPECT_EQ(TopNameAt({250, 250}), "Large");
  EXPECT_EQ(TopNameAt({350, 250}), "Paper");
}

// Merging both labels into one draw would put the hidden text above the panel or the shown text
// beneath it, so the panel has to be drawn between them.
TEST_F(DrawingTest, BatchingKeepsTheOrderAndGroupsFade) {
  ShowOnWhite({Box("Under", {100, 100, 200, 50}, R"("Label": "Hidden by the panel")"),
               Box("Panel", {100, 100, 200, 100}, kRedImage),
               Box("Over", {100, 150, 200, 50}, R"("Label": "Shown on the panel")"),
               Box("Group", {400, 100, 100, 100}, R"("CanvasGroup": {"alpha": 0.5})",
                   Box("Faded", {0, 0, 100, 100}, kRedImage))});
  const Bitmap picture = Screenshot();
  EXPECT_EQ(Coverage(picture, {100, 100, 200, 50}, kRed), 1);
  EXPECT_LT(Coverage(picture, {100, 150, 200, 50}, kRed), 0.97);
  EXPECT_TRUE(Looks(ColorAt(picture, {450, 150}), {1, 0.5f, 0.5f}));
}

TEST_F(DrawingTest, DamagedTextsAndAMissingFontStillShowSomething) {
  ShowOnWhite({Box("Text", {100, 100, 300, 40}, R"("RichLabel": {"font": "@fonts/missing"})")});
  EXPECT_NE(app.log.TakeErrors().find("fonts/missing"), std::string::npos);
  // Invalid UTF-8, an encoded surrogate, unbalanced tags, sizes and colours out of range, a
  // private-use character and an accent without a letter: each must still leave some ink.
  for (const char* text : {"\xFF\xC3", "\xED\xA0\x80", "<b><i>open", "</b>closed</color>", "<size=-5>a</size>b",
                           "<size=1e30>a", "<color=#zz>a", "<", "\U0010FFFD", "\u0301"}) {
    app.Find<RichLabel>("Text")->SetText(text);
    const Bitmap picture = Screenshot();
    EXPECT_GT(Ink(picture, {0, 0, 1280, 720}), 0) << text;
  }
}

// A publisher's typeface may come as a collection of faces in one file, whose first face is drawn.
TEST_F(DrawingTest, AFontFromACollectionFileIsDrawn) {
  app.Write("fonts/Brand.ttc", ReadFile(InstalledFontFile("wqy-microhei").value()));
  const Bitmap picture =
      Draw({Box("Text", {100, 100, 300, 40}, R"("Label": {"text": "Prix 中文", "font": "@fonts/Brand"})")});
  EXPECT_EQ(app.log.TakeErrors(), "");
  // Text in a missing font is drawn too, so ink alone would not prove that this file was loaded;
  // the empty log and the font pointer do.
  EXPECT_NE(app.Find<Label>("Text")->GetFont(), nullptr);
  EXPECT_GT(Ink(picture, {100, 100, 300, 40}), 0.02f);
}

// Crosses twelve graphics, many with values out of range, with five sizes. That makes sixty boxes
// at (200, 200), none more than 40 a side.
TEST_F(DrawingTest, ZeroAndNegativeSizesStayNearTheirPlace) {
  const std::string graphics[] = {
      kRedImage,
      R"("Image": {"color": "#FF0000", "fill": "Radial", "fillAmount": 0.3})",
      R"("RoundedImage": {"color": "#FF0000", "radius": -4, "thickness": -1, "softness": -3})",
      R"("Circle": {"color": "#FF0000", "thickness": 900})",
      R"("Polyline": {"color": "#FF0000", "points": [[0, 0], [0, 0]], "thickness": -2})",
      R"("Polygon": {"color": "#FF0000", "points": [[0, 0]]})",
      R"("Label": {"text": "a b", "overflow": "Ellipsis", "bestFit": true})",
      R"("Label": {"text": "a b", "fontSize": 0})",
      R"("Label": {"text": "a b", "fontSize": -9, "bestFit": true, "lineSpacing": -1})",
      R"("RawImage": {}, "Mask": {}, "GridGroup": {"cellSize": [0, -5], "constraintCount": 0})",
      R"("RectMask": {}, "FlowGroup": {}, "ScrollView": {"content": "./Part"})",
      R"("RowGroup": {"padding": 50}, "Slider": {"handleRect": "./Part", "maxValue": -1})"};
  std::vector<std::string> elements;
  for (const Vec2& size : {Vec2(0, 0), Vec2(-40, -40), Vec2(40, -40), Vec2(0, 40), Vec2(40, 40)}) {
    for (const std::string& graphic : graphics) {
      elements.push_back(Box("Odd", {200, 200, size.x, size.y}, graphic, Box("Part", {}, kRedImage)));
    }
  }
  ShowOnWhite(elements);
  user.Drag(Vec2(210, 210), {-30, -30});
  const Bitmap picture = Screenshot();
  // The two areas are everything right of x = 400 and, to its left, everything above y = 400. Ink
  // is not negative, so a sum of 0 means that both are blank.
  EXPECT_EQ(Ink(picture, {400, 0, 880, 720}) + Ink(picture, {0, 400, 400, 320}), 0);
}

TEST_F(DrawingTest, ManyRowsTakeFewDrawsAndNoWorkWhileUnchanged) {
  std::vector<std::string> rows;
  rows.reserve(200);
  for (int row = 0; row < 200; ++row) {
    rows.push_back(Box("Row", {}, R"("RoundedImage": {}, "RowGroup": {}, "Button": {})",
                       Box("Text", {}, fmt::format(R"("Label": "Row {}")", row))));
  }
  // Ten cells of 128 across and twenty of 36 down fill the screen exactly, so none of the 200 rows
  // is out of view.
  Show({Box("List", {0, 0, 1280, 720}, R"("GridGroup": {"cellSize": [128, 36]})", List(rows))});
  // The first picture does the building, which must not count towards the figures below.
  Screenshot();
  const InterfaceWork& work = Slot<InterfaceWork>();
  const InterfaceWork before = work;
  app.Step(3);
  Screenshot();
  // There are 400 graphics, a box and a text for each row, so ten calls suffice only if many are
  // merged.
  EXPECT_LE(work.drawCalls - before.drawCalls, 10);
  EXPECT_EQ(std::tuple(work.layoutsRebuilt, work.meshesBuilt, work.canvasesBatched),
            std::tuple(before.layoutsRebuilt, before.meshesBuilt, before.canvasesBatched));

  app.Find<Label>("Text")->SetText("Changed");
  Screenshot();
  EXPECT_EQ(work.meshesBuilt, before.meshesBuilt + 1);
  EXPECT_EQ(work.batchesMerged, before.batchesMerged + 1);
}

TEST_F(DrawingTest, AfterWhatDrawingKeepsIsForgottenEveryMeshBatchAndLayoutIsMadeAgain) {
  std::vector<std::string> rows;
  for (int row = 0; row < 20; ++row) {
    rows.push_back(Box("Row", {}, R"("RoundedImage": {}, "RowGroup": {})",
                       Box("Text", {}, fmt::format(R"("Label": "Row {}")", row))));
  }
  Show({Box("List", {0, 0, 1280, 720}, R"("GridGroup": {"cellSize": [128, 36]})", List(rows))});
  const Bitmap kept = Screenshot();
  const InterfaceWork& work = Slot<InterfaceWork>();
  const InterfaceWork before = work;
  ForgetDrawingCaches();
  const Bitmap fresh = Screenshot();
  EXPECT_TRUE(std::ranges::equal(fresh.Pixels(), kept.Pixels()));
  // Twenty rows with a rounded box and a label each give 40 meshes, so none may be built twice for
  // one picture.
  EXPECT_EQ(work.meshesBuilt - before.meshesBuilt, 40);
  EXPECT_GT(work.layoutsRebuilt, before.layoutsRebuilt);
  EXPECT_GT(work.batchesMerged, before.batchesMerged);
}

TEST_F(DrawingTest, ShapesCoverWhatTheyShould) {
  // The share is the covered part of a 100 by 100 box, and the points count from its lower left
  // corner. One corner of radius 50 loses (1 - pi/4) * 2500 = 537 of 10000, which leaves 0.946.
  // Half a ring is pi * (2500 - 1600) / 2 = 1414, or 0.141. The polyline has 2 * 80 * 10 plus two
  // round ends of radius 5, 1679 in all.
  const struct {
    std::string graphic;
    float share;
    Vec2 inside, outside;
  } cases[] = {{R"("RoundedImage": {"color": "#F00", "radii": [50, 0, 0, 0]})", 0.946f, {95, 95}, {5, 95}},
               {R"("RoundedImage": {"color": "#F00", "radius": 0, "thickness": 10})", 0.36f, {5, 50}, {50, 50}},
               {R"("Image": {"color": "#F00", "fill": "Horizontal", "fillAmount": 0.3})", 0.3f, {25, 50}, {35, 50}},
               {R"("Image": {"color": "#F00", "fill": "Vertical", "fillAmount": 0.3, "fillReversed": true})",
                0.3f,
                {50, 75},
                {50, 65}},
               {R"("Image": {"color": "#F00", "fill": "Radial", "fillAmount": 0.25})", 0.25f, {75, 75}, {25, 75}},
               {R"("RoundedImage": {"color": "#F00", "radius": 999})", 0.785f, {50, 50}, {5, 5}},
               {R"("Circle": {"color": "#F00"})", 0.785f, {50, 50}, {5, 5}},
               {R"("Circle": {"color": "#F00", "thickness": 10, "fillPercent": 50})", 0.141f, {95, 50}, {5, 50}},
               {R"("Polyline": {"color": "#F00", "thickness": 10, "points": [[10, 10], [90, 10], [90, 90]]})",
                0.168f,
                {90, 50},
                {50, 50}},
               {R"("Polygon": {"color": "#F00", "points": [[0, 0], [50, 50], [0, 100], [100, 100], [100, 0]]})",
                0.75f,
                {75, 50},
                {25, 50}},
               {R"("Polygon": {"color": "#00F", "points": [[0, 50], [50, 50], [50, 100], [0, 100]]},
          "Shadow": {"color": "#F00", "offset": [50, -50]})",
                0.5f,
                {75, 25},
                {25, 25}}};
  const auto corner = [](int i) { return Vec2(10 + i % 5 * 120, 10 + i / 5 * 120); };
  std::vector<std::string> shapes;
  shapes.reserve(std::size(cases));
  for (int i = 0; i < std::ssize(cases); ++i)
    shapes.push_back(Box("Shape", {corner(i).x, corner(i).y, 100, 100}, cases[i].graphic));
  const Bitmap picture = Draw(shapes);
  SavePicture(picture, "interface_shapes");
  for (int i = 0; i < std::ssize(cases); ++i) {
    SCOPED_TRACE(cases[i].graphic);
    // Red and blue have no green and white has it in full, so one minus the mean green is the
    // covered share. Edge pixels count by the part that is covered.
    EXPECT_NEAR(1 - ColorOf(picture, {corner(i).x, corner(i).y, 100, 100}).g, cases[i].share, 0.015);
    ExpectColors(picture, {{corner(i) + cases[i].inside, kRed}, {corner(i) + cases[i].outside, kWhite}});
  }
}

TEST_F(DrawingTest, PanelsAndRoundedMasksHaveSharpSidesAndSmoothCorners) {
  // Both boxes begin and end between pixels, the first at 10.4 and 109.7, so unsnapped sides would
  // come out grey. The second lies exactly 200 pixels further right, so the two curves meet the
  // pixels alike.
  const Bitmap picture =
      Draw({Box("Panel", {10.4f, 10.4f, 99.3f, 99.3f}, R"("RoundedImage": {"color": "#000", "radius": 30})"),
            Box("Mask", {210.4f, 10.4f, 99.3f, 99.3f},
                R"("RoundedImage": {"radii": [0, 0, 0, 30]}, "Mask": {"showGraphic": false})",
                Box("Fill", {-50, -50, 200, 200}, R"("Image": {"color": "#000"})"))});
  const auto blended = [&](Rect area) { return Ink(picture, area) - Coverage(picture, area, kBlack); };
  // The strip crosses all four upright sides away from the corners. It has 3200 pixels, so a
  // single grey one would already fail.
  EXPECT_NEAR(blended({0, 50, 320, 10}), 0, 1e-4);
  EXPECT_GT(blended({10, 10, 30, 30}), 0.02f);
  EXPECT_NEAR(blended({210, 10, 30, 30}), blended({10, 10, 30, 30}), 0.01f);
  // The fourth radius belongs to the lower left corner, so that one is cut and its neighbours stay
  // filled.
  ExpectColors(picture, {{{213, 13}, kWhite}, {{213, 106}, kBlack}, {{306, 13}, kBlack}});
}

TEST_F(DrawingTest, PicturesShownAtTheirOwnSizeOnAScaledScreenStayCrisp) {
  // Columns one pixel wide, black and white by turns: any shift off the screen's pixels greys them.
  Bitmap stripes(32, 32);
  for (int i = 0; i < 32 * 32; ++i) stripes.Pixels()[i] = i % 2 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
  const Ref<Texture> texture = MakeAsset<Texture>(stripes);
  const float scales[] = {1.25f, 1.5f, 1.8f};
  std::vector<std::string> canvases;
  for (const float scale : scales) {
    // Dividing by the scale makes each picture cover 32 screen pixels for its 32 texels: at 1.25
    // it is 25.6 units wide. The bottoms stay 300 pixels apart.
    const float side = 32 / scale, bottom = 10.3f + 300 / scale * canvases.size();
    canvases.push_back(fmt::format(
        R"({{"name": "Scaled{}", "components": {{"Canvas": {{}}, "CanvasScaler": {{"scaleFactor": {}}}}},
            "children": [{}, {}]}})",
        canvases.size(), scale, Box("Sprite", {10.3f, bottom, side, side}),
        Box("Raw", {100.3f / scale, bottom, side, side}, R"("RawImage": {})")));
  }
  ShowOnWhite({});
  app.Load("[" + List(canvases) + "]");
  for (std::size_t i = 0; i < std::size(scales); ++i) {
    app.Find<Image>(fmt::format("Scaled{}/Sprite", i))->SetSprite(MakeAsset<Sprite>(texture));
    app.Find<RawImage>(fmt::format("Scaled{}/Raw", i))->SetTexture(texture);
  }
  app.Step(2);
  const Bitmap picture = Screenshot();
  for (std::size_t i = 0; i < std::size(scales); ++i) {
    for (const auto& [name, left] : {std::pair{"Sprite", 10.3f * scales[i]}, std::pair{"Raw", 100.3f}}) {
      const Rect inside{left + 2, 10.3f * scales[i] + 300 * i + 8, 28, 16};
      // Each of the 448 pixels has to be plainly black or white; one grey pixel takes off 0.002.
      EXPECT_NEAR(Coverage(picture, inside, kBlack) + Coverage(picture, inside, kWhite), 1, 1e-4)
          << name << " at " << scales[i];
    }
  }
}

TEST_F(DrawingTest, SlicedSpritesKeepTheirFrameAndFittedOnesTheirShape) {
  Draw({Box("Sliced", {0, 0, 200, 100}), Box("Fitted", {300, 0, 200, 100}, R"("Image": {"keepAspect": true})")});
  Bitmap framed(30, 30);
  for (int i = 0; i < 900; ++i)
    framed.Pixels()[i] = i % 30 / 10 == 1 && i / 300 == 1 ? Pixel{0, 0, 255, 255} : Pixel{255, 0, 0, 255};
  const Ref<Texture> texture = MakeAsset<Texture>(framed);
  const Ref<Sprite> sliced = MakeAsset<Sprite>(texture);
  sliced->border = Vec4(10);
  app.Find<Image>("Sliced")->SetSprite(sliced);
  app.Find<Image>("Fitted")->SetSprite(MakeAsset<Sprite>(texture));
  // The sliced frame stays 10 pixels wide, so x = 25 is blue, where plain stretching would carry
  // red as far as 67. The fitted square becomes 100 by 100 in the middle of its box, from 350 to
  // 450, so 345 is empty.
  ExpectColors(Screenshot(),
               {{{6, 50}, kRed}, {{25, 50}, kBlue}, {{345, 50}, kWhite}, {{355, 50}, kRed}, {{400, 50}, kBlue}});
  // At 60 by 30 the texture has the shape of the box and must now fill it from 300 to 500, though
  // neither image was touched.
  texture->SetPixels(Bitmap(60, 30, Pixel{0, 0, 255, 255}));
  ExpectColors(Screenshot(), {{{305, 50}, kBlue}, {{495, 50}, kBlue}});
}

// Alters alpha, colour, position, text and existence in turn with pictures in between, so anything
// kept from an earlier picture shows as a wrong colour.
TEST_F(DrawingTest, EveryKindOfChangeShowsInTheNextPicture) {
  Draw({Box("Under", {0, 0, 100, 100}, R"("Label": {"text": "MM", "fontSize": 40})"),
        Box("Group", {0, 0, 100, 100}, R"("CanvasGroup": {})", Box("Cover", {0, 0, 100, 100}, kRedImage))});
  EXPECT_EQ(Coverage(Screenshot(), {0, 0, 100, 100}, kRed), 1);
  app.Find<CanvasGroup>("Group")->SetAlpha(0.5f);
  ExpectColors(Screenshot(), {{{5, 5}, {1, 0.5f, 0.5f}}});
  app.Find<Image>("Cover")->SetColor(kBlue);
  app.Find("Group")->SetPosition({200, 0, 0});
  ExpectColors(Screenshot(), {{{5, 5}, kWhite}, {{205, 5}, {0.5f, 0.5f, 1}}});
  EXPECT_GT(Ink(Screenshot(), {0, 0, 100, 100}), 0.05f);
  app.Find<Label>("Under")->SetText("");
  app.Find("Group")->Destroy();
  app.Step();
  EXPECT_EQ(Ink(Screenshot(), {0, 0, 400, 100}), 0);
}

TEST_F(DrawingTest, LabelsRecoverFromAFullAtlas) {
  const Bitmap before = Draw({Box("Text", {10, 10, 200, 40}, R"("Label": "Still here")")});
  GlyphAtlas& atlas = Slot<GlyphAtlas>();
  for (const char* name : {"Roboto-Light", "Roboto-Bold"}) {
    // Glyphs at 200 pixels per em use up the room quickly. The second face is asked only if 1200
    // glyphs of the first do not fill it.
    for (std::uint32_t glyph = 0; glyph < 1200 && !atlas.IsFull(); ++glyph)
      atlas.Find(*InstalledTypeface(name), glyph, 200);
  }
  ASSERT_TRUE(atlas.IsFull());
  // Drawing again has to empty the atlas and put the label's glyphs back, so the ink stays the
  // same.
  EXPECT_NEAR(Ink(Screenshot(), {10, 10, 200, 40}), Ink(before, {10, 10, 200, 40}), 0.002);
  EXPECT_FALSE(atlas.IsFull());
}

TEST_F(DrawingTest, TextDrawnWhileTheAtlasFillsUpIsDrawnWholeInTheFramesAfter) {
  // Large text takes the finest glyphs, which fill the atlas soonest.
  const std::string large = R"("Label": {"text": "", "fontSize": 100})";
  const Rect seen{10, 10, 800, 140}, over{10, 400, 800, 140};
  app.Load(fmt::format(
      R"([{{"name": "Eye", "components": {{"Camera": {{"clearMode": "SolidColor", "backgroundColor": "#FFF"}}}}}},
    {{"name": "Sheet", "components": {{"Canvas": {{"mode": "Camera", "camera": "#Eye"}}}}, "children": [{}]}},
    {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [{}]}}])",
      Box("Seen", seen, large), Box("Over", over, large)));
  for (int frame = 0; frame < 3; ++frame) DrawScreenIfChanged();

  // An atlas with room for a few such glyphs at the most.
  GlyphAtlas& atlas = Slot<GlyphAtlas>();
  const auto fill = [&](std::uint32_t glyph) { atlas.Find(*InstalledTypeface("Roboto-Light"), glyph, 200); };
  GlyphAtlas earlier = atlas;
  std::uint32_t glyph = 0, earlierGlyph = 0;
  // Finds the state just before the atlas fills up. A copy is kept every 50 glyphs, and the glyphs
  // after the last copy are added again except for the one that filled it. If that is glyph 120,
  // the loop ends at 121, the copy dates from 100, and 100 to 119 are added again.
  for (; !atlas.IsFull(); ++glyph) {
    if (glyph % 50 == 0) std::tie(earlier, earlierGlyph) = std::pair(atlas, glyph);
    fill(glyph);
  }
  atlas = earlier;
  for (std::uint32_t next = earlierGlyph; next + 1 < glyph; ++next) fill(next);
  const GlyphAtlas nearlyFull = atlas;

  // A camera draws its canvas before the atlas is emptied, the overlay after.
  for (const auto& [name, area] : {std::pair{"Seen", seen}, {"Over", over}}) {
    atlas = nearlyFull;
    for (const Ref<Label>& label : FindAll<Label>()) {
      // Restoring the atlas changes what its places hold, so even a label with unchanged text
      // needs a new mesh.
      label->MarkMeshDirty();
      label->SetText(label->Owner().name == name ? "Still here" : "");
    }
    DrawScreenIfChanged();
    // The text must really have used up the room. The atlas is then either still full or already
    // emptied, which the count of clears tells.
    ASSERT_TRUE(atlas.IsFull() || atlas.Clears() != nearlyFull.Clears()) << name;
    for (int frame = 0; frame < 5 && DrawScreenIfChanged(); ++frame) {
    }
    // Reads what those frames left behind, before the caches are dropped and a fresh picture is
    // made for comparison.
    const Bitmap shown = ScreenTarget().ReadPixels();
    ForgetDrawingCaches();
    const Bitmap fresh = Screenshot();
    // Without this, two blank pictures would pass the comparison.
    EXPECT_GT(Ink(fresh, area), 0.05) << name;
    EXPECT_NEAR(Ink(shown, area), Ink(fresh, area), 0.002) << name;
  }
}

TEST_F(DrawingTest, ACameraCanvasIsLaidOutAtTheSizeOfItsTexture) {
  app.Load(R"([{"name": "Eye", "components": {"Camera": {"clearMode": "SolidColor", "backgroundColor": "#00F"}}},
    {"name": "Sheet", "components": {"Canvas": {"mode": "Camera", "camera": "#Eye"}}, "children": [
      {"name": "Corner", "components": {"Rectangle": {"pin": "UpperRight", "size": [40, 20]}, "Image": {"color": "#F00"}}}]}])");
  app.Step();
  const Bitmap picture = app.Find<Camera>("Eye")->RenderToBitmap({100, 200});
  // In 100 by 200 pixels the box covers x from 60 and y from 180. The blue points lie just left of
  // it and just below it, so a layout for another size would fail.
  ExpectColors(picture, {{{63, 183}, kRed}, {{57, 190}, kBlue}, {{80, 177}, kBlue}});
}

TEST_F(DrawingTest, ASortedCanvasLeavesTheMaskAndTheOrderOfItsParent) {
  const std::string lifted =
      Box("Lifted", {150, 0, 50, 50},
          R"("Canvas": {"overrideSorting": true, "sortingOrder": 1}, "Image": {"color": "#00F"})");
  // Lifted spans 150 to 200, wholly outside the masked 0 to 100, and the later Cover overlaps it
  // from 175. Blue at 160 shows that the mask does not reach it, blue at 190 that its sorting
  // order wins.
  ExpectColors(
      Draw({Box("Outer", {0, 0, 100, 100}, R"("RectMask": {})", lifted), Box("Cover", {175, 0, 50, 50}, kRedImage)}),
      {{{160, 25}, kBlue}, {{190, 25}, kBlue}, {{210, 25}, kRed}});
  EXPECT_EQ(TopNameAt({190, 25}), "Lifted");
}

TEST_F(DrawingTest, APanelOfOneSolidColourOverTheWholeScreenHidesTheOverlaysBelowIt) {
  // A red box on a screen below another, which lays a panel over it. Only a plain, opaque rectangle that reaches every
  // edge leaves nothing below it to be seen.
  struct Case {
    const char* kind;
    Rect box;
    std::string look;
    Vec2 at;  ///< Where the screen below shows, unless it is hidden.
    bool hides;
  };
  // C0 is an alpha of 0.75, so a quarter of the red still shows. The rounded panel leaves the
  // sheet visible in its corner at (3, 3), and the last one starts at x = 1, which leaves the
  // first column open.
  const std::vector<Case> cases{
      {"solid", {0, 0, 1280, 720}, R"("Image": {"color": "#000000"})", {200, 200}, true},
      {"translucent", {0, 0, 1280, 720}, R"("Image": {"color": "#000000C0"})", {200, 200}, false},
      {"rounded", {0, 0, 1280, 720}, R"("RoundedImage": {"radius": 40, "color": "#000000"})", {3, 3}, false},
      {"a pixel short", {1, 0, 1280, 720}, R"("Image": {"color": "#000000"})", {0, 360}, false},
  };
  const InterfaceWork& work = Slot<InterfaceWork>();
  for (const auto& [kind, box, look, at, hides] : cases) {
    SCOPED_TRACE(kind);
    Show({Box("Paper", {0, 0, 1280, 720}), Box("Red", {100, 100, 200, 200}, kRedImage)},
         fmt::format(R"({{"name": "Over", "components": {{"Canvas": {{"sortingOrder": 1}}}}, "children": [{}]}})",
                     Box("Cover", box, look)));
    // Keeps the first drawing out of the count, so that calls covers one settled picture.
    Screenshot();
    const std::uint64_t before = work.drawCalls;
    const Bitmap picture = Screenshot();
    const std::uint64_t calls = work.drawCalls - before;
    const Color shown = ColorAt(picture, at);
    if (hides) {
      EXPECT_TRUE(Looks(shown, kBlack));
      EXPECT_EQ(calls, 1) << "only the panel is drawn";
    } else {
      EXPECT_FALSE(Looks(shown, kBlack)) << "what is below shows at " << at.x << ", " << at.y;
      EXPECT_GE(calls, 2);
    }
    app.Find("Screen")->Destroy();
    app.Find("Over")->Destroy();
    app.Step();
  }
}

}  // namespace
}  // namespace veltora
