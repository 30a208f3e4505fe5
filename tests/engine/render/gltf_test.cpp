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

TEST_F(Gltf, AMeshWithoutAMaterialIsARoughWhiteMetalThatShowsSmoothlyAgainstTheStudio) {
  const ModelData data = ReadGltf(R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {}}]}]})",
                                  [](std::string_view) -> std::string { return ""; });
  const ShaderValues& values = data.looks.back().values;
  EXPECT_EQ(std::get<Color>(values.at("_Color")), kWhite);
  EXPECT_EQ(std::get<float>(values.at("_Metallic")), 1);
  EXPECT_EQ(std::get<float>(values.at("_Glossiness")), 0);

  const Ref<Material> material = MakeAsset<Material>();
  for (const auto& [name, value] : values) material->SetValue(name, value);
  view.background = {0.92f, 0.93f, 0.95f};
  Add(Primitive::Sphere, material);
  Look({0, 0, -2.2f}, {});
  // How sharply the light across the ball changes at worst, over four pixels each way, so that rounding to whole
  // steps does not count.
  const auto roughestShading = [&] {
    Draw(Int2(256));
    const auto level = [&](int x, int y) {
      const Pixel pixel = picture.At(x, y);
      return static_cast<float>(pixel.r + pixel.g + pixel.b) / (3 * 255);
    };
    float worst = 0;
    for (int y = 60; y < 196; ++y) {
      for (int x = 60; x < 196; ++x) {
        if (glm::distance(Vec2(x, y), Vec2(128)) > 64) continue;
        worst = std::max({worst, std::abs(level(x + 4, y) - 2 * level(x, y) + level(x - 4, y)),
                          std::abs(level(x, y + 4) - 2 * level(x, y) + level(x, y - 4))});
      }
    }
    return worst;
  };
  const float metal = roughestShading();
  EXPECT_GT(std::abs(Brightness(ColorAt(picture, {128, 128})) - Brightness(view.background)), 0.08f);
  // Across the ball the light changes gently, without bands: no more sharply than across a white paint, which the
  // key light leaves as sharply where it ends.
  material->SetFloat("_Metallic", 0);
  EXPECT_LT(metal, roughestShading());
  EXPECT_LT(metal, 0.025f);
}

TEST(GltfPictures, APicturesChannelsAreReadAsStoredWhateverGammaItNames) {
  // One pixel of (128, 64, 32), in a PNG that calls itself linear; a viewer that believed it would lighten it.
  const std::string linearPng =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAABGdBTUEAAYagMeiWXwAAACBjSFJNAAB6JgAAgIQAAPoAAACA6AAAdTAAAOpgAAA6"
      "mAAA"
      "F3CculE8AAAADElEQVQI12NocFAAAAIkAOF6en14AAAAAElFTkSuQmCC";
  const ModelData data =
      ReadGltf(fmt::format(R"({{"asset": {{"version": "2.0"}}, "images": [{{"uri": "data:image/png;base64,{}"}}],
                      "textures": [{{"source": 0}}],
                      "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}]}})",
                           linearPng),
               [](std::string_view) -> std::string { return ""; });
  ASSERT_EQ(data.pictures.size(), 1u);
  EXPECT_EQ(DecodeImage(data.pictures[0].file).At(0, 0), (Pixel{128, 64, 32, 255}));
}

TEST_F(Gltf, ARoughMetalIsNearlyAsBrightAsAPaintOfItsColour) {
  // Both send back most of the light that reaches them, the metal by reflecting it, some of it more than once
  // between its facets, and the paint by scattering it. A coloured metal loses more at each bounce, so it is darker
  // and deeper in colour, but not by much. The studio's key light reaches the upper side of the ball; its lowest
  // part is lit by the studio alone.
  struct Seen {
    float whole = 0, low = 0;
  };
  const auto meanBrightness = [&](Color color, float metallic) {
    const Ref<Material> material = MakeAsset<Material>();
    material->SetMainColor(color);
    material->SetFloat("_Metallic", metallic);
    material->SetFloat("_Glossiness", 0);
    stage.items.clear();
    Add(Primitive::Sphere, material);
    Look({0, 0, -2.2f}, {});
    Draw(Int2(256));
    Seen sums;
    int count = 0, lowCount = 0;
    for (int y = 68; y < 188; ++y) {
      for (int x = 68; x < 188; ++x) {
        if (glm::distance(Vec2(x, y), Vec2(128)) > 60) continue;
        const float brightness = Brightness(ColorAt(picture, {x, y}));
        sums.whole += brightness;
        ++count;
        if (y < 84 && std::abs(x - 128) < 24) {
          sums.low += brightness;
          ++lowCount;
        }
      }
    }
    return Seen{sums.whole / static_cast<float>(count), sums.low / static_cast<float>(lowCount)};
  };
  for (const auto& [color, least, lowLeast] :
       {std::tuple{kWhite, 0.95f, 0.95f}, {Color(0.68f, 0.84f, 0.6f), 0.755f, 0.76f}}) {
    const Seen paint = meanBrightness(color, 0), metal = meanBrightness(color, 1);
    // A light's highlight without what bounces between the facets leaves the white metal at nine tenths of the paint;
    // its reflection looked up in the mirror direction, rather than nearer the normal, leaves its lowest part at
    // six sevenths, for it then sees the dim floor.
    EXPECT_GT(metal.whole, least * paint.whole) << ToHtml(color);
    EXPECT_GT(metal.low, lowLeast * paint.low) << ToHtml(color);
  }
}

}  // namespace
}  // namespace veltora
