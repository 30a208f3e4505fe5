#include "engine/render/screen/screen.h"
#include "engine/ui/drawing/interface_work.h"
#include "engine/ui/text/label.h"
#include "ratio.h"
#include "support/pixels.h"
#include "support/test_app.h"

namespace veltora {
namespace {

constexpr int kMostDrawCalls = 10;

/// A column that is as tall as its rows, each of which lays out an icon and a label. 200 of them fill the screen.
void LoadRows(TestApp& app, int count) {
  Slot<Screen>().SetSize({320, 200 * 24});
  std::string rows;
  for (int row = 0; row < count; ++row) {
    rows += fmt::format(R"({}{{"name": "Row", "components": {{"RoundedImage": {{}}, "RowGroup": {{}},
                                                             "LayoutElement": {{"size": [-1, 24]}}}},
        "children": [{{"name": "Icon", "components": {{"Circle": {{}}, "LayoutElement": {{"size": [20, 20]}}}}}},
                     {{"name": "Text", "components": {{"Label": "Spring {}"}}}}]}})",
                        row > 0 ? "," : "", row);
  }
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}},
                "children": [{"name": "List", "children": [)" +
           rows + R"(], "components": {"ColumnGroup": {}, "SizeFitter": {"vertical": "Preferred"}}}]}])");
  app.Step(3);
}

template <int kCount>
void UnchangedFrame(benchmark::State& state) {
  TestApp app;
  LoadRows(app, kCount);
  Screenshot();
  const InterfaceWork& work = Slot<InterfaceWork>();
  const InterfaceWork before = work;
  for (auto _ : state) app.Step();
  Screenshot();
  if (work.layoutsRebuilt != before.layoutsRebuilt || work.meshesBuilt != before.meshesBuilt ||
      work.canvasesBatched != before.canvasesBatched) {
    state.SkipWithError("an unchanged canvas did layout or mesh work");
  } else if (work.drawCalls - before.drawCalls > kMostDrawCalls) {
    state.SkipWithError("the rows took more than 10 draw calls");
  }
}

/// Shaping, layout and the label's mesh; not the merging of the canvas's meshes, which is part of drawing.
template <int kCount>
void ChangeOneLabel(benchmark::State& state) {
  TestApp app;
  LoadRows(app, kCount);
  const Ref<Label> label = FindAll<Label>().at(kCount / 2);
  bool isLong = false;
  const auto change = [&] {
    label->SetText((isLong = !isLong) ? "Downloading, 42 %" : "Done");
    app.Step();
    benchmark::DoNotOptimize(&label->CurrentMesh(1));
  };
  // The first meshes of both texts read the typeface and draw their glyphs, which later changes do not do again.
  change(), change();
  for (auto _ : state) change();
}

const Ratio kUnchanged("interface/unchanged 200 rows (no rebuilds, 10 draws at most) : 1 row", 1.5, UnchangedFrame<200>,
                       UnchangedFrame<1>);
const Ratio kOneLabel("interface/changing one label among 2,000 : among 20", 2, ChangeOneLabel<2'000>,
                      ChangeOneLabel<20>);

}  // namespace
}  // namespace veltora
