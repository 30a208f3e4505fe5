/*
 * Builds small scenes from JSON text, lets the layout run and compares where the boxes end up on
 * the screen. Places turns the children of an object into one line of text, so whole arrangements
 * are compared as strings and a failure shows the full picture. Tables cover the groups, fitters
 * and scaler with fixed numbers, while other tests change a scene that is already laid out and
 * expect the result to follow. Scenes shown in a loop are destroyed before the next one, since
 * objects are looked up by name.
 */
#include "engine/ui/layout/layout.h"

#include <random>

#include "engine/render/screen/screen.h"
#include "engine/ui/control_scene.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "support/screen_shapes.h"

namespace veltora {
namespace {

class LayoutTest : public ControlScene {
 protected:
  // `components` and `children` are the bare insides of a JSON object and array, without their
  // brackets; the doubled braces are fmt's way of writing a single one.
  static std::string Child(const std::string& components, const std::string& children = "") {
    return fmt::format(R"({{"name": "Child", "components": {{{}}}, "children": [{}]}})", components, children);
  }
  static std::string Sized(int width, int height) {
    return Child(fmt::format(R"("LayoutElement": {{"size": [{}, {}]}})", width, height));
  }
  /// Each active child as "left,top widthxheight", counted from the upper left corner of `parent`.
  static std::string Places(const SceneObject& parent) {
    const Rect room = ScreenBoxOf(parent).value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
    std::string places;
    for (const Ref<SceneObject>& child : parent.Children()) {
      if (!child->IsActiveSelf()) continue;
      const Rect box = ScreenBoxOf(*child).value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
      // Boxes are measured with y growing upwards, so the distance from the top is the difference
      // between the two upper edges. Rounding keeps small errors of float arithmetic out of the
      // text.
      places += fmt::format("{}{},{} {}x{}", places.empty() ? "" : "; ", RoundToInt(box.x - room.x),
                            RoundToInt(room.Max().y - box.Max().y), RoundToInt(box.width), RoundToInt(box.height));
    }
    return places;
  }
};

TEST_F(LayoutTest, ChildrenOfAPanelOf300By100LieWhereTheyShould) {
  // Takes what is left over in a row. With padding 10 and spacing 5, 300 - 20 - 10 leaves 270 for
  // three children, and the fixed 50 and 30 leave 190 for this one.
  const std::string flexible = Child(R"("LayoutElement": {"preferredWidth": 20, "flexibleWidth": 1})");
  // Gives way when room is short. Beside a fixed 60 the row wants 360 of 300, and this child bears
  // the whole shortage: 300 - 60 = 240, still above its minimum of 100.
  const std::string yielding = Child(R"("LayoutElement": {"minWidth": 100, "preferredWidth": 300})");
  // Keeps its own rectangle, here the whole panel, and takes up no place in the row, so its
  // neighbours stand side by side.
  const std::string ignored = Child(R"("LayoutElement": {"ignoreLayout": true})");
  // Must cost neither its width of 9 nor a spacing, and Places leaves it out as well.
  const std::string inactive = R"({"name": "Off", "active": false, "components": {"LayoutElement": {"size": [9, 9]}}})";
  const std::string cell = Sized(1, 1);
  // Four margins or paddings come as left, top, right, bottom: margins of 10, 20, 30, 40 leave
  // 260x40 at 10,20.
  const struct {
    // In the grids two cells of 120 with a gap of 10 make 250, and a third would need 380, so the
    // third cell starts a new row. Centring shifts the block by 25; stretching gives each cell
    // (300 - 10) / 2 = 145. The fitted grid is 40 + 5 + 40 = 85 high. In the vertical grid three
    // rows of 30 would fit into 100, so the break after two comes from the constraint.
    std::string group;
    // The flow rows sit right at the limit: 140 + 10 + 150 is exactly 300 and still fits, while
    // 160 + 10 + 150 is 320 and stacks. A child of 400 gets a line of its own and is narrowed to
    // 300.
    std::vector<std::string> children;
    // The last panel adds up from the inside: the inner row is 40 + 40 wide and 20 high, so the
    // column round it is 80 + 2 * 5 = 90 wide and 5 + 10 + 2 + 20 + 5 = 42 high.
    std::string places;
  } cases[] = {
      {"",
       {Child(R"("Rectangle": {"margins": [10, 20, 30, 40]})"),
        Child(R"("Rectangle": {"pin": "LowerRight", "size": [50, 20], "at": [-5, 5]})"),
        Child(R"("Rectangle": {"edge": "Top", "size": [0, 30]})")},
       "10,20 260x40; 245,75 50x20; 0,0 300x30"},
      {R"("RowGroup": {"padding": 10, "spacing": 5})",
       {Sized(50, 20), inactive, flexible, Sized(30, 20)},
       "10,10 50x80; 65,10 190x80; 260,10 30x80"},
      {R"("RowGroup": {"childAlignment": "MiddleRight", "expandHeight": false})",
       {Sized(50, 20), ignored, Sized(30, 40)},
       "220,40 50x20; 0,0 300x100; 270,30 30x40"},
      {R"("RowGroup": {})", {yielding, Sized(60, 10)}, "0,0 240x100; 240,0 60x100"},
      {R"("ColumnGroup": {"padding": [1, 2, 3, 4], "spacing": 10, "childAlignment": "LowerLeft"})",
       {Sized(50, 20), Sized(30, 30)},
       "1,36 296x20; 1,66 296x30"},
      {R"("GridGroup": {"cellSize": [120, 30], "spacing": [10, 5], "childAlignment": "UpperCenter"})",
       {cell, cell, cell},
       "25,0 120x30; 155,0 120x30; 25,35 120x30"},
      {R"("GridGroup": {"cellSize": [120, 30], "spacing": [10, 5], "stretchCells": true})",
       {cell, cell, cell},
       "0,0 145x30; 155,0 145x30; 0,35 145x30"},
      // Widened by 25, the cells grow 10 taller, and the group asks for the room of its taller rows.
      {R"("GridGroup": {"cellSize": [120, 30], "spacing": [10, 5], "stretchCells": true, "heightPerWidth": 0.4})",
       {cell, cell, cell},
       "0,0 145x40; 155,0 145x40; 0,45 145x40"},
      {"",
       {Child(R"("Rectangle": {"edge": "Top", "size": [0, 0]}, "SizeFitter": {"vertical": "Preferred"},
                 "GridGroup": {"cellSize": [120, 30], "spacing": [10, 5], "stretchCells": true, "heightPerWidth": 0.4})",
              List({cell, cell, cell}))},
       "0,0 300x85"},
      {R"("GridGroup": {"cellSize": [120, 30], "spacing": [10, 5], "startCorner": "LowerRight"})",
       {cell, cell, cell},
       "130,35 120x30; 0,35 120x30; 130,0 120x30"},
      {R"("GridGroup": {"cellSize": [40, 30], "constraint": "Rows", "startAxis": "Vertical"})",
       {cell, cell, cell},
       "0,0 40x30; 0,30 40x30; 40,0 40x30"},
      {R"("FlowGroup": {"spacing": [10, 5]})",
       {Sized(140, 20), Sized(150, 30), Sized(10, 20), Sized(400, 10)},
       "0,0 140x20; 150,0 150x30; 0,35 10x20; 0,60 300x10"},
      // Two fit side by side, so both keep their widths; then they do not, and they stand in a column.
      {R"("FlowGroup": {"spacing": [10, 5], "stackWhenNarrow": true})",
       {Child(R"("LayoutElement": {"preferredWidth": 140, "preferredHeight": 20, "flexibleWidth": 1})"),
        Sized(150, 30)},
       "0,0 140x20; 150,0 150x30"},
      {R"("FlowGroup": {"spacing": [10, 5], "stackWhenNarrow": true, "childAlignment": "UpperRight"})",
       {Child(R"("LayoutElement": {"preferredWidth": 160, "preferredHeight": 20, "flexibleWidth": 1})"),
        Sized(150, 30)},
       "0,0 300x20; 75,25 150x30"},
      {R"("FlowGroup": {"spacing": [10, 5], "stackWhenNarrow": true})",
       {Child(R"("LayoutElement": {"preferredWidth": 200, "preferredHeight": 20, "flexibleWidth": 1})")},
       "0,0 300x20"},
      {"",
       {Child(R"("AspectFitter": {"aspectRatio": 2})"),
        Child(R"("AspectFitter": {"aspectRatio": 2, "mode": "EnvelopeParent"})")},
       "50,0 200x100; 0,-25 300x150"},
      {"",
       {Child(R"("Rectangle": {"pin": "UpperLeft"}, "ColumnGroup": {"padding": 5, "spacing": 2},
                 "SizeFitter": {"horizontal": "Preferred", "vertical": "Preferred"})",
              List({Sized(70, 10), Child(R"("RowGroup": {})", List({Sized(40, 8), Sized(40, 20)}))}))},
       "0,0 90x42"},
  };
  for (const auto& [group, children, places] : cases) {
    Show({Box("Panel", {100, 100, 300, 100}, group, List(children))});
    EXPECT_EQ(Places(*app.Find("Panel")), places) << group;
    // Goes at once, so that the next round finds its own "Panel" and not this one.
    app.Find("Screen")->DestroyNow();
  }
}

TEST_F(LayoutTest, AColumnFollowsItsMembersAndTheScreenWithinTheFrame) {
  app.Load(R"([{"name": "Screen", "children": [)" + List({Sized(1, 20), Sized(1, 30), Sized(1, 40)}) + R"(],
                "components": {"Canvas": {}, "CanvasScaler": {"mode": "ScreenSize"}, "ColumnGroup": {}}}])");
  const Ref<SceneObject> screen = app.Find("Screen");
  app.Step();
  // An inactive child keeps its index, so the 40-high member is still Child(2) in the next line.
  screen->Child(0).SetActive(false);
  screen->Child(2).SetAsFirstSibling();
  Slot<Screen>().SetSize({640, 480});
  app.Step();
  // The canvas is scaled by a half at 640x480, which turns the 40 and 30 of the remaining members
  // into 20 and 15 pixels, the moved one first.
  EXPECT_EQ(Places(*screen), "0,0 640x20; 0,20 640x15");
}

TEST_F(LayoutTest, ChangingLabelsGivesWhatLayingEverythingOutAgainWould) {
  const std::string label = Child(R"("Label": "Text")");
  const std::string row = Child(R"("RowGroup": {"spacing": 4})", List({label, label}));
  const std::string nested = Child(R"("ColumnGroup": {"expandWidth": false})", List({row, label}));
  const std::string members = List({label, row, nested, Child(R"("FlowGroup": {})", List({label, label}))});
  // The same members stand in two columns: in one the width is given and the height follows from
  // the wrapped text, in the other the width itself follows from the labels.
  Show({Box("Fixed", {0, 0, 200, 700}, R"("ColumnGroup": {}, "SizeFitter": {"vertical": "Preferred"})", members),
        Box("Fitted", {300, 0, 0, 700}, R"("ColumnGroup": {}, "SizeFitter": {"horizontal": "Preferred"})", members)});
  const Ref<SceneObject> screen = app.Find("Screen");
  const auto snapshot = [&] {
    std::string all;
    for (const Ref<SceneObject>& object : screen->Subtree()) all += Places(*object) + "\n";
    return all;
  };

  const std::vector<Ref<Label>> labels = FindAll<Label>();
  const std::string texts[] = {"", "a", "Gear", "Helical gear motor", "A text so long that it has to wrap in a row"};
  // A fixed seed makes each run go through the same sequence of numbers, so a failing change
  // number can be reached again.
  std::minstd_rand random(1);
  for (int change = 0; change < 200; ++change) {
    labels[random() % labels.size()]->SetText(texts[random() % std::size(texts)]);
    app.Step();
    const std::string afterChange = snapshot();
    // Lays everything out afresh and must move nothing. It also gives each following change a
    // fully laid out scene to start from, so the first difference belongs to the change that is
    // reported.
    for (const Ref<SceneObject>& column : screen->Children()) RebuildLayout(*column);
    ASSERT_EQ(afterChange, snapshot()) << change;
  }
}

TEST_F(LayoutTest, AColumnShortOfRoomTakesItFromAPictureBeforeItCutsALabelThatWouldRunOutOfItsBox) {
  // A picture that would like 200 but needs only 20, above a line of text, in a column 100 high.
  const std::string picture =
      R"({"name": "Picture", "components": {"LayoutElement": {"minHeight": 20, "preferredHeight": 200}}})";
  const struct {
    const char* label;
    bool keepsItsLine;
  } cases[] = {
      {R"("Label": {"text": "Tap a place to see the walk there."})", true},
      // Text that is cut or shrinks to fit gives way with the rest, as it always has.
      {R"("Label": {"text": "Tap a place to see the walk there.", "overflow": "Ellipsis"})", false},
      {R"("Label": {"text": "Tap a place to see the walk there.", "bestFit": true, "minSize": 8})", false},
  };
  for (const auto& [components, keepsItsLine] : cases) {
    Show({Box("Column", {0, 0, 300, 100}, R"("ColumnGroup": {})",
              List({picture, R"({"name": "Hint", "components": {)" + std::string(components) + "}}"}))});
    const Ref<Label> hint = app.Find<Label>("Hint");
    const TextLayout& layout = hint->Layout();
    // With a single line, the height of that line is the height of the whole text.
    ASSERT_EQ(layout.lines.size(), 1U) << components;
    const Rect room = hint->GetRectangle().LocalRect();
    const float line = layout.lines[0].box.height;
    if (keepsItsLine) {
      EXPECT_TRUE(ShowsWhole(*hint)) << components;
      // The picture gets exactly what the label leaves of the 100, so the two fill the column
      // without a gap.
      EXPECT_EQ(Places(*app.Find("Column")),
                fmt::format("0,0 300x{0}; 0,{0} 300x{1}", 100 - RoundToInt(room.height), RoundToInt(room.height)));
      // Half a unit of tolerance for rounding in the label's height.
      EXPECT_GE(room.height, line - 0.5f);
    } else {
      EXPECT_LT(room.height, line) << components;
    }
    app.Find("Screen")->DestroyNow();
  }
}

TEST_F(LayoutTest, ImagesSharingASpriteAreLaidOutAgainWhenItsPictureChangesSize) {
  const struct {
    std::string change;
    std::function<void(Sprite&)> make;
    std::string places;
  } cases[] = {
      {"pixels of another size", [](Sprite& sprite) { sprite.texture->SetPixels(Bitmap(30, 20)); },
       "0,0 30x20; 30,0 30x20"},
      {"another picture", [](Sprite& sprite) { sprite.texture = MakeAsset<Texture>(Bitmap(30, 20)); },
       "0,0 30x20; 30,0 30x20"},
      {"a frame, which asks for no size", [](Sprite& sprite) { sprite.border = Vec4(2); }, "0,0 0x0; 0,0 0x0"},
  };
  for (const auto& [change, make, places] : cases) {
    const std::string image = Child(R"("Image": {})");
    // Without expandHeight the images keep the height they ask for, so both sides of the picture's
    // size show up in Places.
    Show({Box("Row", {0, 0, 300, 100}, R"("RowGroup": {"expandHeight": false})", List({image, image}))});
    const Ref<Sprite> sprite = MakeAsset<Sprite>(MakeAsset<Texture>(Bitmap(10, 10)));
    for (const Ref<Image>& shown : FindAll<Image>()) shown->SetSprite(sprite);
    app.Step();
    ASSERT_EQ(Places(*app.Find("Row")), "0,0 10x10; 10,0 10x10");
    // Only the sprite or its texture is touched; no image is told, yet both must be measured again
    // by the next frame.
    make(*sprite);
    app.Step();
    EXPECT_EQ(Places(*app.Find("Row")), places) << change;
    app.Find("Screen")->DestroyNow();
  }
}

TEST_F(LayoutTest, AListThatGrowsWithItsRowsTakesWhatTheyNeedAsFarAsTheColumnRoundItHasRoom) {
  // A column 400 high: a room above that would like 100, and a panel with a 40-high heading over a list of rows 60
  // high, which it needs no less than 60 of. The panel takes no more than it asks for.
  std::vector<std::string> rows;
  rows.reserve(6);
  for (int i = 0; i < 6; ++i) {
    rows.push_back(fmt::format(
        R"({{"name": "Row{}", "active": {}, "components": {{"LayoutElement": {{"size": [-1, 60]}}}}}})", i, i < 2));
  }
  const std::string list = fmt::format(
      R"({{"name": "List", "components": {{"ScrollView": {{"content": "./Rows", "horizontal": false, "growsWithContent": true}},
           "LayoutElement": {{"minHeight": 60, "flexibleHeight": 1}}}},
          "children": [{{"name": "Rows", "components": {{"Rectangle": {{"edge": "Top", "size": [0, 0]}}, "ColumnGroup": {{}},
                                                        "SizeFitter": {{"vertical": "Preferred"}}}},
                         "children": [{}]}}]}})",
      List(rows));
  const std::string panel = fmt::format(
      R"({{"name": "Panel", "components": {{"ColumnGroup": {{}}, "LayoutElement": {{"flexibleHeight": 0}}}},
          "children": [{{"name": "Heading", "components": {{"LayoutElement": {{"size": [-1, 40]}}}}}}, {}]}})",
      list);
  // Room has spare height to take and the panel has a flexible height of 0, so what the panel
  // doesn't ask for goes to the room.
  Show({Box("Column", {0, 0, 300, 400}, R"("ColumnGroup": {})",
            List({R"({"name": "Room", "components": {"LayoutElement": {"preferredHeight": 100, "flexibleHeight": 1}}})",
                  panel}))});
  const Ref<SceneObject> column = app.Find("Column");
  const Ref<ScrollView> view = app.Find<ScrollView>("List");
  const auto show = [&](int count) {
    for (int i = 0; i < 6; ++i) app.Find(fmt::format("Row{}", i))->SetActive(i < count);
    app.Step();
    return Places(*column) + " | " + Places(*app.Find("Panel"));
  };
  // Two rows make the list 120 and the panel 160, which leaves 240 of the 400. With four rows the
  // panel is 280. With six, room and panel want 100 + 400 but need only 0 + 100, so each gets
  // 300/400 of the way from least to wish: 75, and 100 + 225 = 325.
  EXPECT_EQ(show(2), "0,0 300x240; 0,240 300x160 | 0,0 300x40; 0,40 300x120");
  // Rows that come alone, with nothing else in the panel changing, make it grow in the same frame.
  EXPECT_EQ(show(4), "0,0 300x120; 0,120 300x280 | 0,0 300x40; 0,40 300x240");
  // Beyond the room the column has, the room above and the list share what is short, and the list scrolls.
  EXPECT_EQ(show(6), "0,0 300x75; 0,75 300x325 | 0,0 300x40; 0,40 300x285");
  // Scrolls to the end: 360 of rows in a list 285 high put their top 75 above it, without waiting
  // for a frame.
  view->SetVerticalNormalizedPosition(0);
  EXPECT_EQ(Places(*app.Find("List")), "0,-75 300x360");
  EXPECT_EQ(show(3), "0,0 300x180; 0,180 300x220 | 0,0 300x40; 0,40 300x180");
  // Without the setting the list asks for no more than its least.
  view->growsWithContent = false;
  // The setting was written straight into the field, so the layout is told of it here.
  view->NotifyFieldsChanged();
  // The list falls back to its minimum of 60 although six rows are active, so the panel is 40 +
  // 60.
  EXPECT_EQ(show(6), "0,0 300x300; 0,300 300x100 | 0,0 300x40; 0,40 300x60");
}

TEST_F(LayoutTest, PositionAnchorsAndOffsetsAreOneState) {
  Show({Box("Panel", {0, 0, 400, 300}, "", Child(R"("Rectangle": {"pin": "MiddleCenter", "size": [100, 50]})"))});
  Rectangle& rectangle = *app.Find<Rectangle>("Child");
  rectangle.Owner().SetPosition({230, 140, 0});
  // The anchor is the middle of the panel, (200, 150), and the pivot the middle of the child, so
  // (230, 140) is (30, -10) away from it. Half the size, (50, 25), taken off gives the lower left
  // offset of (-20, -35).
  EXPECT_EQ(rectangle.AnchoredPosition(), Vec2(30, -10));
  EXPECT_EQ(rectangle.OffsetMin(), Vec2(-20, -35));
  // The anchored position stays and the box moves: its upper left corner, no longer its middle,
  // now lies at (230, 140), which is 160 below the panel's top.
  rectangle.SetPivot({0, 1});
  EXPECT_EQ(Places(*app.Find("Panel")), "230,160 100x50");
  app.Find<Rectangle>("Panel")->SetSizeDelta({200, 100});
  // The child keeps its distance from the panel's middle, now (100, 50): its corner goes to (130,
  // 40), 60 below the top.
  EXPECT_EQ(Places(*app.Find("Panel")), "130,60 100x50");
}

TEST_F(LayoutTest, TheScalerFitsTheCanvasToTheScreen) {
  // The results of the ScreenSize cases fit a reference of 1280x720, turned upright for an upright
  // screen. For 2560x720 the ratios are 2 and 1: the plain mode takes the smaller, Shrink the
  // larger. Match at 0.5 takes the geometric mean, so ratios 4 and 1 give a scale of 2 and a
  // canvas of 2560x360.
  const std::tuple<std::string, Int2, Vec2> cases[] = {
      {R"("scaleFactor": 2)", {1000, 600}, {500, 300}},
      {R"("mode": "ScreenSize")", {2560, 720}, {2560, 720}},
      {R"("mode": "ScreenSize", "fit": "Shrink")", {2560, 720}, {1280, 360}},
      {R"("mode": "ScreenSize", "fit": "Match", "match": 0.5)", {5120, 720}, {2560, 360}},
      {R"("mode": "ScreenSize")", {360, 640}, {720, 1280}}};
  for (const auto& [fields, pixels, units] : cases) {
    app.Restart();
    app.Load("[" + Child(R"("Canvas": {}, "CanvasScaler": {)" + fields + "}") + "]");
    Slot<Screen>().SetSize(pixels);
    app.Step();
    // Sizes are compared by distance because the scale may not come out exact in floats.
    EXPECT_LT(glm::distance(app.Find<Rectangle>("Child")->Size(), units), 0.01f) << fields;
  }
}

}  // namespace
}  // namespace veltora
