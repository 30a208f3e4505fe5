#include "bare_gl_viewer.h"
#include "engine/animation/animation_clip.h"
#include "engine/render/screen/window.h"
#include "engine_model.h"
#include "ratio.h"
#include "run_program.h"
#include "support/scratch_folder.h"
#include "support/test_stage.h"

namespace veltora {
namespace {

class OurViewer {
 public:
  explicit OurViewer(int quality) {
    Slot<Quality>().SetLevel(quality);
    Slot<Quality>().shadowDistance = 5000;
    scene_.AddModel(kModel);
    scene_.stage.lights = {{.direction = Normalized(Vec3(-0.4f, -0.8f, 0.45f)), .shadows = LightShadows::Soft}};
  }

  const std::vector<DrawItem>& Items() const { return scene_.stage.items; }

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
  void Draw() { viewer.Draw(kBareTransform); }

  BareGlViewer viewer{kModel, kSize};
};

/// The command that shows the model once in the real program, and the content that it needs.
std::vector<std::string> ShowOnce(const ScratchFolder& folder, int quality) {
  WriteFile(folder / "model.glb", ReadFile(kModel));
  WriteFile(folder / "view.scene.json", fmt::format(R"([
    {{"position": [350, 300, -600], "rotation": [26.08, -30.26, 0],
      "components": {{"Camera": {{"fieldOfView": 40, "nearClipPlane": 10, "farClipPlane": 5000}},
                      "SceneQualitySettingsHandler": {{"handlerData": {{"scenes": [["view", {0}, {0}]]}}}}}}}},
    {{"rotation": [53, -42, 0], "components": {{"Light": {{"shadows": "Soft"}}}}}},
    {{"template": "@model"}}])",
                                                    quality));
  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the build folder joined to the program's path
  return {VELTORA_BUILD_DIR "/bin/veltora",
          folder.Root(),
          "--scene",
          "view",
          "--home",
          folder / "home",
          "--headless",
          "--frames",
          "1"};
}

const std::vector<std::string> kBareProgram{VELTORA_BUILD_DIR "/bin/bare_gl_viewer"};

template <int kQuality>
void FirstPicture(benchmark::State& state) {
  const ScratchFolder folder;
  const std::vector<std::string> command = ShowOnce(folder, kQuality);
  for (auto _ : state) RunQuietly(command);
}

void BareFirstPicture(benchmark::State& state) {
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the benchmark library's loop
  for (auto _ : state) RunQuietly(kBareProgram);
}

double PeakMemory(std::vector<std::string> command) {
  const ScratchFolder folder;
  command.insert(command.begin(), {"/usr/bin/time", "-f", "%M", "-o", folder / "peak"});
  RunQuietly(command);
  return std::stod(ReadFile(folder / "peak"));
}

template <class Viewer>
void Frame(benchmark::State& state) {
  Viewer viewer(0);
  viewer.Draw();
  for (auto _ : state) viewer.Draw();
}

/// A walking figure, half way through its walk, or the same triangles unbound from their joints.
template <bool kSkinned>
class WalkingFigure {
 public:
  explicit WalkingFigure(int quality) {
    Slot<Quality>().SetLevel(quality);
    ModelData data = TestStage::ReadModel(VELTORA_SOURCE_DIR "/bench/models/CesiumMan.glb");
    const ModelAssets assets(data);
    const AnimationClip walk(*assets.clips.at(0));
    std::vector<Mat4> placed;
    std::vector<std::string> paths;
    for (const ModelData::Node& node : data.nodes) {
      paths.push_back(node.parent < 0 ? node.name : paths[node.parent] + "/" + node.name);
      Vec3 position = node.position;
      Vec4 rotation(node.rotation.x, node.rotation.y, node.rotation.z, node.rotation.w);
      for (const AnimationTrack& track : walk.tracks) {
        if (track.path != paths.back()) continue;
        if (track.property == "LocalPosition") position = Vec3(*track.Sample(walk.Duration() / 2, false));
        if (track.property == "LocalRotation") rotation = *track.Sample(walk.Duration() / 2, true);
      }
      const Quat turn = Normalized(Quat(rotation.w, rotation.x, rotation.y, rotation.z));
      placed.push_back((node.parent < 0 ? Mat4(1) : placed[node.parent]) * Compose(position, turn, node.scale));
    }
    for (std::size_t i = 0; i < data.nodes.size(); ++i) {
      const ModelData::Node& node = data.nodes[i];
      if (node.shape < 0) continue;
      Ref<Mesh> mesh = assets.meshes[node.shape];
      if (!kSkinned) {
        MeshData plain = mesh->Data();
        plain.joints.clear();
        plain.jointWeights.clear();
        mesh = MakeAsset<Mesh>(std::move(plain));
      }
      std::vector<Mat4>& palette = palettes_.emplace_back();
      for (std::size_t joint = 0; kSkinned && joint < node.joints.size(); ++joint) {
        palette.push_back(glm::inverse(placed[i]) * placed[node.joints[joint]] * mesh->Data().bindPoses[joint]);
      }
      for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
        scene_.Add(mesh, assets.materials[data.shapes[node.shape].looks[sub]], placed[i], sub).joints = palette;
      }
    }
    scene_.stage.lights = {{.direction = Normalized(Vec3(-0.4f, -0.8f, 0.45f)), .shadows = LightShadows::Soft}};
    scene_.Look({1.2f, 1.4f, -2.4f}, {0, 0.7f, 0}, 16.0f / 9);
  }

  void Draw() {
    target_.samples = Slot<Quality>().Current().samples;
    DrawStage(scene_.stage, scene_.view, target_);
    Slot<Window>().Present(target_);
  }

 private:
  TestStage scene_;
  std::deque<std::vector<Mat4>> palettes_;  ///< One for each drawn node; the items point into them.
  RenderTexture target_{kSize};
};

/// The engine with every value of the surface's layers set on its materials, but none of their keywords.
class UnusedLayersViewer : public OurViewer {
 public:
  explicit UnusedLayersViewer(int quality) : OurViewer(quality) {
    for (const DrawItem& item : Items()) {
      auto& material = const_cast<Material&>(*item.material);
      for (const char* property : {"_Clearcoat", "_ClearcoatRoughness", "_SheenRoughness", "_Transmission", "_Ior",
                                   "_Specular", "_AnisotropyStrength", "_Thickness"}) {
        material.SetFloat(property, 0.5f);
      }
      material.SetColor("_SheenColor", kWhite);
      material.SetColor("_SpecularColor", kWhite);
    }
  }
};

const std::string kDracoModel = "/usr/share/assimp/models/glTF2/draco/2CylinderEngine.gltf";

const Ratio kFirst("render/start to first picture, lowest quality : bare GL", 1.3, FirstPicture<0>, BareFirstPicture);
const Ratio kFirstByDefault("render/start to first picture, default quality : bare GL", 1.3,
                            FirstPicture<Quality::kDefaultLevel>, BareFirstPicture);
const Figure kMemory("render/peak memory, lowest quality : bare GL", 1.4,
                     [] { return PeakMemory(ShowOnce({}, 0)) / PeakMemory(kBareProgram); });
const Figure kMemoryByDefault("render/peak memory, default quality : bare GL", 1.4, [] {
  return PeakMemory(ShowOnce({}, Quality::kDefaultLevel)) / PeakMemory(kBareProgram);
});
const Ratio kFrame("render/frame, lowest quality : bare GL", 1.3, Frame<OurViewer>, Frame<Baseline>);
// Frames of a few milliseconds, and readings of a small file, swing with the machine more than they differ.
const PairedRatio kSkinnedFrame("render/frame of a walking figure, lowest quality : its triangles unbound", 1.3, [] {
  auto measured = std::make_shared<WalkingFigure<true>>(0);
  auto baseline = std::make_shared<WalkingFigure<false>>(0);
  return std::pair<PairedRatio::Step, PairedRatio::Step>{[measured] { measured->Draw(); },
                                                         [baseline] { baseline->Draw(); }};
});
// Both draw with the same shaders, so the difference is a few per cent at most: smaller than the swings of a busy
// machine between one sample and the next.
const PairedRatio kUnusedLayers("render/frame, materials with the values of unused layers : plain materials", 1.05, [] {
  auto measured = std::make_shared<UnusedLayersViewer>(0);
  auto baseline = std::make_shared<OurViewer>(0);
  return std::pair<PairedRatio::Step, PairedRatio::Step>{[measured] { measured->Draw(); },
                                                         [baseline] { baseline->Draw(); }};
});
// The library's decoding proper is about three quarters of the packed reading's processor time, three times what the
// whole plain reading takes; the rest costs about what the plain reading does. The figure thus leans on the other
// cores, and grows when they are busy. The plain reading also takes some 3 MB from the system afresh at each pass, and
// faults its pages in for 2 ms, unless an earlier case left that much free in the heap: after any case that draws, the
// plain reading is that much quicker, and the figure a quarter higher, than when the case runs alone.
const PairedRatio kDracoImport("render/reading the engine packed by Draco : its plain copy", 1.5, [] {
  return std::pair<PairedRatio::Step, PairedRatio::Step>{
      [] { benchmark::DoNotOptimize(TestStage::ReadModel(kDracoModel)); },
      [] { benchmark::DoNotOptimize(TestStage::ReadModel(kModel)); }};
});

}  // namespace
}  // namespace veltora
