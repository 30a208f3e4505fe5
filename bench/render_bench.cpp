#include "bare_gl_viewer.h"
#include "engine/render/screen/window.h"
#include "ratio.h"
#include "support/test_stage.h"

namespace veltora {
namespace {

constexpr char kModel[] = "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";
const Int2 kSize{1280, 720};
const Mat4 kView = ViewMatrix({350, 300, -600}, LookRotation({-350, -340, 600}));
const Mat4 kProjection = PerspectiveMatrix(40, 16.0f / 9, 10, 5000);

class OurViewer {
 public:
  explicit OurViewer(int quality) {
    Slot<Quality>().SetLevel(quality);
    Slot<Quality>().shadowDistance = 5000;
    scene_.AddModel(kModel);
    scene_.stage.lights = {{.direction = Normalized(Vec3(-0.4f, -0.8f, 0.45f)), .shadows = LightShadows::Soft}};
  }

  void Draw() {
    target_.samples = Slot<Quality>().Current().samples;
    DrawStage(scene_.stage, {kView, kProjection}, target_);
    Slot<Window>().Present(target_);
  }

 private:
  TestStage scene_;
  RenderTexture target_{kSize};
};

struct Baseline {
  explicit Baseline(int) {}
  void Draw() { viewer.Draw(kProjection * kView * Compose({}, {}, {1, 1, -1})); }

  BareGlViewer viewer{kModel, kSize};
};

template <class Viewer, int kQuality = 0>
void FirstPicture(benchmark::State& state) {
  for (auto _ : state) Viewer(kQuality).Draw();
}

template <class Viewer>
void Frame(benchmark::State& state) {
  Viewer viewer(0);
  viewer.Draw();
  for (auto _ : state) viewer.Draw();
}

const Ratio kFirst("render/first picture, lowest quality : bare GL", 1.3, FirstPicture<OurViewer>,
                   FirstPicture<Baseline>);
const Ratio kFirstByDefault("render/first picture, default quality : bare GL", 1.3,
                            FirstPicture<OurViewer, Quality::kDefaultLevel>, FirstPicture<Baseline>);
const Ratio kFrame("render/frame, lowest quality : bare GL", 1.3, Frame<OurViewer>, Frame<Baseline>);

}  // namespace
}  // namespace veltora
