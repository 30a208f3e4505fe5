#include "bare_gl_loop.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/lighting/quality.h"
#include "engine/render/screen/screen.h"
#include "engine/render/screen/window.h"
#include "engine/scene/scenes.h"
#include "ratio.h"
#include "support/test_app.h"
#include "viewer/cameras/orbiter_path_test.h"

namespace veltora {
namespace {

constexpr int kRecordedViews = 120;

/// A product as it ships, at the default quality, whose camera circles it a little further in every frame.
class OrbitingProduct {
 public:
  explicit OrbitingProduct(const std::string& product) {
    Slot<Screen>().SetSize({1280, 720});
    app_.Open(
        fmt::format("{0}/sample/installation:{1}/sample/generated/installation:{0}/sample/products/{2}:{1}/"
                    "sample/generated/{2}",
                    VELTORA_SOURCE_DIR, VELTORA_BUILD_DIR, product));
    Scenes().Load(product);
    app_.Step(3);
    Slot<Quality>().SetLevel(Quality::kDefaultLevel);
    orbit_ = FindFirst<OrbiterPathTest>();
    if (!orbit_) throw Error("{} has no orbit", product);
    for (int i = 0; i < 5; ++i) Frame();
  }

  /// Steps and draws a frame as the program does.
  void Frame() {
    orbit_->currentPosition.x += 0.002f;
    app_.Step();
    if (RenderTexture* screen = DrawScreenIfChanged()) Slot<Window>().Present(*screen);
  }

  /// The views of the next frames, and what they show as plain meshes under the brightest directional light.
  std::pair<std::vector<std::pair<Mat4, Mat4>>, BareScene> Record() {
    std::vector<std::pair<Mat4, Mat4>> views;
    for (int i = 0; i < kRecordedViews; ++i) {
      Frame();
      const Ref<Camera> camera = Camera::Main();
      views.emplace_back(camera->WorldToView(), camera->ProjectionMatrix());
    }
    const Ref<Camera> camera = Camera::Main();
    const Stage stage = GatherStage(camera->cullingMask);
    // A camera with image effects draws without multisampling.
    BareScene scene{.shadowMapSize = std::max(Slot<Quality>().Current().shadowMapSize, 1),
                    .samples = camera->ActiveEffects().empty() ? Slot<Quality>().Current().samples : 1};
    for (const DrawItem& item : stage.items) {
      if (item.castShadows == ShadowCasting::ShadowsOnly) continue;
      const MeshData& data = item.mesh->Data();
      if (item.subMesh >= std::ssize(data.subMeshes) || data.normals.size() != data.positions.size()) continue;
      scene.parts.push_back({data.positions, data.normals, data.subMeshes[item.subMesh], item.model,
                             Vec3(item.material->MainColor().ToLinear())});
    }
    float brightest = -1;
    for (const LightSource& light : stage.lights) {
      const float brightness = light.color.r + light.color.g + light.color.b;
      if (light.type != LightType::Directional || brightness <= brightest) continue;
      brightest = brightness;
      scene.lightDirection = light.direction;
      scene.lightColor = light.color;
    }
    return {views, scene};
  }

 private:
  TestApp app_;
  Ref<OrbiterPathTest> orbit_;
};

template <const char* kProduct>
void EngineOrbit(benchmark::State& state) {
  OrbitingProduct product(kProduct);
  for (auto _ : state) product.Frame();
}

template <const char* kProduct>
void BareOrbit(benchmark::State& state) {
  auto [views, scene] = OrbitingProduct(kProduct).Record();
  const BareGlLoop loop(scene);
  // Its shadow map and first frame are drawn before timing, as the product's are: a sample is then frames alone.
  loop.Draw(views.front().first, views.front().second);
  std::size_t frame = 1;
  for (auto _ : state) {
    const auto& [view, projection] = views[frame++ % views.size()];
    loop.Draw(view, projection);
  }
}

constexpr char kDriveUnit[] = "drive_unit";
constexpr char kPavilion[] = "pavilion";

const Ratio kDriveUnitOrbit("render/frame of an orbiting Drive unit, default quality : bare GL with its shadow", 1.5,
                            EngineOrbit<kDriveUnit>, BareOrbit<kDriveUnit>);
const Ratio kPavilionOrbit("render/frame of an orbiting Pavilion, default quality : bare GL with its shadow", 1.5,
                           EngineOrbit<kPavilion>, BareOrbit<kPavilion>);

}  // namespace
}  // namespace veltora
