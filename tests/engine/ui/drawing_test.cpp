#include "engine/ui/canvas/hit_test.h"
#include "engine/ui/control_scene.h"
#include "engine/ui/drawing/interface_work.h"
#include "engine/ui/text/label.h"
#include "support/pixels.h"

namespace veltora {
namespace {

constexpr Color kRed{1, 0, 0}, kBlue{0, 0, 1};
const std::string kRedImage = R"("Image": {"color": "#FF0000"})";

class DrawingTest : public ControlScene {
 protected:
  void ShowOnWhite(std::vector<std::string> elements) {
    elements.insert(elements.begin(), Box("Paper", {0, 0, 1280, 720}));
    Show(elements);
  }
  static float Ink(const Bitmap& picture, Rect area) { return 1 - Coverage(picture, area, kWhite); }
};

TEST_F(DrawingTest, NestedMasksClipPicturesAndPointersAlike) {
  const std::string large = Box("Large", {-500, -500, 2000, 2000}, kRedImage);
  ShowOnWhite({Box("Outer", {100, 100, 200, 200}, R"("RectMask": {})",
                   Box("Inner", {100, 100, 200, 200}, R"("RectMask": {})", large)),
               Box("Disc", {500, 100, 200, 200}, R"("Circle": {}, "Mask": {"showGraphic": false})",
                   Box("Lens", {100, 0, 200, 200}, R"("Circle": {}, "Mask": {"showGraphic": false})", large)),
               Box("After", {500, 100, 20, 20}, R"("Image": {"color": "#0000FF"})")});
  const Bitmap picture = Screenshot();
  const std::pair<Vec2, Color> points[] = {{{250, 250}, kRed},   {{150, 250}, kWhite}, {{350, 250}, kWhite},
                                           {{650, 200}, kRed},   {{550, 200}, kWhite}, {{750, 200}, kWhite},
                                           {{610, 270}, kWhite}, {{510, 110}, kBlue}};
  for (const auto& [point, color] : points) EXPECT_TRUE(Looks(ColorAt(picture, point), color)) << point.x;
  EXPECT_EQ(TopGraphicAt({250, 250})->graphic->Name(), "Large");
  EXPECT_EQ(TopGraphicAt({350, 250})->graphic->Name(), "Paper");
}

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
  for (const char* text : {"\xFF\xC3", "\xED\xA0\x80", "<b><i>open", "</b>closed</color>", "<size=-5>a</size>b",
                           "<size=1e30>a", "<color=#zz>a", "<", "\U0010FFFD", "\u0301"}) {
    app.Find<RichLabel>("Text")->SetText(text);
    const Bitmap picture = Screenshot();
    EXPECT_GT(Ink(picture, {0, 0, 1280, 720}), 0) << text;
  }
}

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
  EXPECT_EQ(Ink(picture, {400, 0, 880, 720}) + Ink(picture, {0, 400, 400, 320}), 0);
}

TEST_F(DrawingTest, ManyRowsTakeFewDrawsAndNoWorkWhileUnchanged) {
  std::vector<std::string> rows;
  for (int row = 0; row < 200; ++row) {
    rows.push_back(Box("Row", {}, R"("RoundedImage": {}, "RowGroup": {}, "Button": {})",
                       Box("Text", {}, fmt::format(R"("Label": "Row {}")", row))));
  }
  Show({Box("List", {0, 0, 1280, 720}, R"("GridGroup": {"cellSize": [128, 36]})", List(rows))});
  Screenshot();
  const InterfaceWork& work = Slot<InterfaceWork>();
  const InterfaceWork before = work;
  app.Step(3);
  Screenshot();
  EXPECT_LE(work.drawCalls - before.drawCalls, 10);
  EXPECT_EQ(std::tuple(work.layoutsRebuilt, work.meshesBuilt, work.canvasesBatched),
            std::tuple(before.layoutsRebuilt, before.meshesBuilt, before.canvasesBatched));

  app.Find<Label>("Text")->SetText("Changed");
  Screenshot();
  EXPECT_EQ(work.meshesBuilt, before.meshesBuilt + 1);
}

}  // namespace
}  // namespace veltora
