/*
 * Checks when the layout measures and arranges a group, and that it comes to an end with the right
 * sizes when the tree changes under it. The fixture loads a column of three rows and adds a group
 * that logs its passes and calls a hook after arranging, through which tests resize or destroy
 * objects in the middle of a pass.
 */
#include <gmock/gmock.h>

#include "engine/ui/drawing/interface_work.h"
#include "engine/ui/layout/groups.h"
#include "engine/ui/layout/layout_element.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// A group that tells the test of each pass.
class WatchedColumn final : public ColumnGroup {
 public:
  std::vector<std::string> passes;
  // Runs after the base class has placed the rows, once for each axis, so twice in a full rebuild.
  std::function<void()> onArranged = [] {};

  void Arrange(int axis) override {
    passes.push_back(axis == kHorizontal ? "set widths" : "set heights");
    ColumnGroup::Arrange(axis);
    onArranged();
  }

 private:
  LayoutSizes MeasureChildren(int axis) override {
    passes.push_back(axis == kHorizontal ? "gather widths" : "gather heights");
    return ColumnGroup::MeasureChildren(axis);
  }
};

/// A column that is as tall as its rows of 10, 20 and 30, beside an empty one.
class LayoutPasses : public testing::Test {
 protected:
  LayoutPasses() {
    app.Load(R"([{"components": {"Canvas": {}}, "children": [
      {"name": "Column", "components": {"Rectangle": {"pin": "UpperLeft", "size": [100, 0]},
                                        "SizeFitter": {"vertical": "Preferred"}},
       "children": [{"name": "A", "components": {"LayoutElement": {"size": [-1, 10]}}},
                    {"name": "B", "components": {"LayoutElement": {"size": [-1, 20]}}},
                    {"name": "C", "components": {"LayoutElement": {"size": [-1, 30]}}}]},
      {"name": "Other", "components": {"Rectangle": {"pin": "UpperRight"}, "ColumnGroup": {},
                                       "SizeFitter": {"vertical": "Preferred"}}}]}])");
    column = app.Find("Column")->Add<WatchedColumn>();
    app.Step();
    // The first layout has logged its own passes, which the tests must not count.
    column->passes.clear();
  }

  float HeightOf(std::string_view name) const { return app.Find<Rectangle>(name)->Size().y; }

  TestApp app;
  Ref<WatchedColumn> column;
};

TEST_F(LayoutPasses, WidthsComeBeforeHeightsAndNothingRunsWithoutAChange) {
  const auto rebuilt = Slot<InterfaceWork>().layoutsRebuilt;
  // The same height as before, then a move that changes no size: neither may cause a rebuild in
  // the next three frames.
  app.Find<LayoutElement>("A")->SetFixedSize({-1, 10});
  app.Find<Rectangle>("Column")->SetAnchoredPosition({5, -5});
  app.Step(3);
  EXPECT_EQ(Slot<InterfaceWork>().layoutsRebuilt, rebuilt);

  RebuildLayout(column->Owner());
  EXPECT_THAT(column->passes, ElementsAre("gather widths", "set widths", "gather heights", "set heights"));
}

TEST_F(LayoutPasses, RowsThatAreDoomedOrMovedAwayLeaveNoGap) {
  app.Find("A")->Destroy();
  // Laid out again in the same frame: the rows below would otherwise stand still for a frame.
  UpdateLayout();
  EXPECT_EQ(HeightOf("Column"), 50);
  const std::array<Vec3, 4> corners = app.Find<Rectangle>("A")->WorldCorners();
  // A is still found after Destroy, so it has been folded up: its opposite corners coincide.
  EXPECT_EQ(corners[0], corners[2]) << "it would cover the row that moved up";

  app.Find("B")->SetParent(app.Find("Other"));
  app.Step();
  EXPECT_EQ(HeightOf("Column"), 30);
  EXPECT_EQ(HeightOf("Other"), 20);

  app.Step();
  app.Find("C")->Destroy();
  app.Step(2);
  EXPECT_EQ(HeightOf("Column"), 0);
}

TEST_F(LayoutPasses, AGroupThatKeepsResizingItselfCannotHoldUpTheFrame) {
  int resizes = 0;
  column->onArranged = [&] {
    // Ends the test with a failure instead of an endless loop if the layout doesn't stop by
    // itself, which it must do well before 100.
    if (++resizes > 1000) return;
    column->GetRectangle().SetSizeAlong(kHorizontal, 100.0f + resizes);
    UpdateLayout();
  };
  column->MarkDirty();
  app.Step();
  EXPECT_LT(resizes, 100);

  column->onArranged = [] {};
  app.Step();
  // The last width asked for isn't lost when the frame gives up on it: the next frame hands it to
  // the rows.
  EXPECT_EQ(app.Find<Rectangle>("A")->Size().x, 100 + resizes);
}

TEST_F(LayoutPasses, ARowOrTheWholeGroupMayBeDestroyedInsideAPass) {
  const Ref<SceneObject> row = app.Find("B");
  column->onArranged = [&] {
    // The hook comes again for the second axis, when `row` is already empty. The rows of 10 and 30
    // remain.
    if (row) row->DestroyNow();
  };
  column->MarkDirty();
  app.Step();
  EXPECT_EQ(HeightOf("Column"), 40);

  column->onArranged = [&] { column->Owner().DestroyNow(); };
  column->MarkDirty();
  app.Step(2);
  EXPECT_FALSE(column);
}

}  // namespace
}  // namespace veltora
