#include "engine/core/random.h"
#include "engine/scene/scenes.h"
#include "ratio.h"
#include "support/pixels.h"
#include "support/test_app.h"
#include "viewer/cameras/orbiter_path_test.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {
namespace {

/// Items without graphics, so that the figure is the cost of following, placing and sorting them, not of drawing.
constexpr char kBareItem[] = R"({"name": "Mark", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [90, 24]},
  "CanvasGroup": {}, "Toggle": {}, "PointOfInterestOverlay2item": {"mCanvas": ".", "localizeText": false}}})";

/// The Drive unit as it ships, drawn while its camera circles it, with `kOverlays` more points of interest on it.
template <int kOverlays>
void DriveUnitFrame(benchmark::State& state) {
  TestApp app;
  app.Write("mark.template.json", kBareItem);
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR
                              "/sample/generated/installation:" VELTORA_SOURCE_DIR
                              "/sample/products/drive_unit:" VELTORA_BUILD_DIR "/sample/generated/drive_unit");
  Scenes().Load("drive_unit");
  app.Step(3);
  if (kOverlays > 0) {
    SeedRandom(7);
    std::string marks;
    for (int i = 0; i < kOverlays; ++i) {
      const Vec3 at(RandomRange(-0.38f, 0.46f), RandomRange(0, 0.34f), RandomRange(-0.14f, 0.14f));
      marks +=
          fmt::format(R"(,{{"name": "Mark{}", "position": [{}, {}, {}], "components": {{"PointOfInterestOverlay2": {{
        "poiPrefabs": "@mark", "mPoiCanvasParent": "#Marks", "useLocalisation": false, "poiText": "Mark {}"}}}}}})",
                      i, at.x, at.y, at.z, i);
    }
    app.Load(R"([{"name": "MarkScreen", "components": {"Canvas": {}}, "children": [{"name": "Marks",
                   "components": {"Rectangle": {}}}]})" +
             marks + "]");
  }
  const Ref<OrbiterPathTest> orbit = FindFirst<OrbiterPathTest>();
  const auto frame = [&] {
    orbit->currentPosition.x += 0.002f;
    app.Step();
    Screenshot();
  };
  for (int i = 0; i < 5; ++i) frame();
  if (kOverlays > 0) {
    // The sample's own points of interest are registered too.
    const auto& registered = PointOfInterestOverlay2Manager::Instance()->Registered();
    const auto shown = std::ranges::count_if(registered, [](const auto& overlay) { return overlay->Visibility(); });
    if (registered.size() < kOverlays || shown < kOverlays / 2)
      return state.SkipWithError("the overlays are not shown");
  }
  for (auto _ : state) frame();
}

const Ratio kOverlays("viewer/Drive unit frame with 500 overlays on a moving camera : without", 1.25,
                      DriveUnitFrame<500>, DriveUnitFrame<0>);

}  // namespace
}  // namespace veltora
