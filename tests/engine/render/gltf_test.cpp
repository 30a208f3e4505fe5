#include "support/test_stage.h"

namespace veltora {
namespace {

const Path kModels = "/usr/share/assimp/models/glTF2";

struct Gltf : testing::Test, TestStage {};

TEST_F(Gltf, EveryForeignModelIsDrawnOrRefused) {
  std::set<std::string> drawn, refused;
  for (const Path& file : ListFiles(kModels, Depth::Recursive)) {
    if (file.extension() != ".gltf" && file.extension() != ".glb") continue;
    const std::string name = file.lexically_relative(kModels);
    try {
      stage.items.clear();
      AddModel(file);
      Draw(Int2(16));
      drawn.insert(name);
    } catch (const Error&) {
      refused.insert(name);
    }
  }
  EXPECT_GE(drawn.size(), 25u) << testing::PrintToString(refused);
  for (const char* name : {"IndexOutOfRange/IndexOutOfRange.gltf", "RecursiveNodes/RecursiveNodes.gltf",
                           "MissingBin/BoxTextured.gltf", "BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb"}) {
    EXPECT_TRUE(refused.contains(name)) << name;
  }
}

TEST_F(Gltf, ATexturedBoxShowsItsPictureUprightAndTheWayRoundThatItsFileSays) {
  const Bitmap logo = DecodeImage(ReadFile(kModels / "BoxTextured-glTF/CesiumLogoFlat.png"));
  // On the front face u runs from 4 at the left to 3 at the right; only the first file's sampler mirrors that back.
  for (const auto& [file, reversed] : {std::pair{"BoxTextured-glTF/BoxTextured.gltf", false},
                                       {"BoxTextured-glTF-Binary/BoxTextured.glb", true},
                                       {"BoxTextured-glTF-Embedded/BoxTextured.gltf", true}}) {
    stage.items.clear();
    AddModel(kModels / file);
    const_cast<Material*>(stage.items.at(0).material)->SetShaderName("Unlit");
    Look({0, 0, -2}, {});
    Draw(Int2(256));
    int matches = 0;
    for (int cell = 0; cell < 100; ++cell) {
      const Vec2 uv = (Vec2(cell % 10, cell / 10) + 0.5f) / 10.0f;
      const Vec3 point((uv.x - 0.5f) * (reversed ? -1 : 1), uv.y - 0.5f, -0.5f);
      matches += !!Looks(Seen(point), ColorAt(logo, uv * Vec2(logo.Size())), 0.15f);
    }
    EXPECT_GE(matches, 95) << file;
  }
}

TEST_F(Gltf, TheEngineModelFillsItsPicture) {
  const Bounds bounds = AddModel(kModels / "2CylinderEngine-glTF-Binary/2CylinderEngine.glb");
  view.background = {0.93f, 0.94f, 0.96f};
  stage.lights = {
      {.direction = Normalized(Vec3(0.4f, -0.8f, 0.5f)), .color = Vec3(0.7f), .shadows = LightShadows::Soft}};
  Slot<Quality>().shadowDistance = 5000;
  Look(bounds.center + Vec3(0.4f, 0.4f, -0.7f) * glm::length(bounds.size), bounds.center, 16.0f / 9);
  SavePicture(Draw({1280, 720}, 4), "engine");
  EXPECT_LT(Coverage(picture, {320, 180, 640, 360}, view.background, 0.01f), 0.4f);
}

}  // namespace
}  // namespace veltora
