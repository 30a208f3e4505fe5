#include "viewer/cameras/product_stage.h"

#include <gmock/gmock.h>

#include "engine/formats/base64.h"
#include "engine/render/components/camera.h"
#include "engine/render/lighting/quality.h"
#include "engine/render/screen/screen.h"
#include "engine/system/files.h"
#include "support/pixels.h"
#include "support/test_user.h"

namespace veltora {
namespace {

const Path kModels = "/usr/share/assimp/models/glTF2";

/// A glTF file of one dark box, `size` across in its own units, under a node with `scale` at `place`.
std::string BoxModel(Vec3 size, float scale, Vec3 place) {
  std::string bytes;
  const auto put = [&](auto value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
  for (int axis = 0; axis < 3; ++axis) {
    for (const float side : {-1.0f, 1.0f}) {
      Vec3 normal(0);
      normal[axis] = side;
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      for (const Vec2& corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
        Vec3 point = normal;
        point[u] = corner.x;
        point[v] = corner.y * side;
        for (int i = 0; i < 3; ++i) put(point[i] * size[i] / 2);
        for (int i = 0; i < 3; ++i) put(normal[i]);
      }
    }
  }
  for (std::uint16_t face = 0; face < 6; ++face) {
    for (const int corner : {0, 1, 2, 0, 2, 3}) put(static_cast<std::uint16_t>(face * 4 + corner));
  }
  const Vec3 half = size / 2.0f;
  return fmt::format(
      R"({{"asset": {{"version": "2.0"}}, "scene": 0, "scenes": [{{"nodes": [0]}}],
  "nodes": [{{"name": "Box", "mesh": 0, "scale": [{0}, {0}, {0}], "translation": [{1}, {2}, {3}]}}],
  "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "NORMAL": 1}}, "indices": 2, "material": 0}}]}}],
  "materials": [{{"pbrMetallicRoughness": {{"baseColorFactor": [0.15, 0.2, 0.3, 1], "metallicFactor": 0}}}}],
  "buffers": [{{"byteLength": {4}, "uri": "data:application/octet-stream;base64,{5}"}}],
  "bufferViews": [{{"buffer": 0, "byteOffset": 0, "byteLength": 576, "byteStride": 24}},
                  {{"buffer": 0, "byteOffset": 576, "byteLength": 72}}],
  "accessors": [
    {{"bufferView": 0, "byteOffset": 0, "componentType": 5126, "count": 24, "type": "VEC3",
      "min": [{6}, {7}, {8}], "max": [{9}, {10}, {11}]}},
    {{"bufferView": 0, "byteOffset": 12, "componentType": 5126, "count": 24, "type": "VEC3"}},
    {{"bufferView": 1, "componentType": 5123, "count": 36, "type": "SCALAR"}}]}})",
      scale, place.x, place.y, place.z, bytes.size(), ToBase64(bytes), -half.x, -half.y, -half.z, half.x, half.y,
      half.z);
}

struct Fixture {
  const char* name;
  std::string model;
};

std::vector<Fixture> Models() {
  return {
      {"a 6 cm avocado", BoxModel({0.04f, 0.06f, 0.035f}, 1, {0, 0.03f, 0})},
      {"a 3 m engine in millimetres", BoxModel({3000, 1400, 1100}, 1, {0, 700, 0})},
      {"a metre-wide crate far from the origin", BoxModel({1, 0.8f, 0.6f}, 1, {900, 35, -2400})},
      {"a flat sign scaled down", BoxModel({40, 0.5f, 25}, 0.05f, {-3, 0, 2})},
      {"the engine sample", ReadFile(kModels / "2CylinderEngine-glTF-Binary/2CylinderEngine.glb")},
  };
}

/// The box round every pixel that is not the background, in pixels from the lower left corner.
std::optional<Rect> Silhouette(const Bitmap& picture, Color background) {
  std::optional<Rect> found;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Color color = ToColor(picture.At(x, y));
      if (std::abs(color.r - background.r) + std::abs(color.g - background.g) + std::abs(color.b - background.b) <
          0.06f) {
        continue;
      }
      const Rect pixel{static_cast<float>(x), static_cast<float>(y), 1, 1};
      found =
          found ? Rect::FromCorners(glm::min(found->Min(), pixel.Min()), glm::max(found->Max(), pixel.Max())) : pixel;
    }
  }
  return found;
}

struct Shading {
  float darkness = 0;   ///< How much darker than the corner the picture is, summed over its pixels.
  float roughness = 0;  ///< How much the brightness changes from each pixel to the next, summed.
  int kinks = 0;        ///< Pixels that stand out from the line through their neighbours, as a step's edges do.
};

Shading ShadingOf(const Bitmap& picture) {
  constexpr float kKink = 0.012f;
  Shading shading;
  const float background = Brightness(ToColor(picture.At(0, 0)));
  for (int y = 0; y + 1 < picture.Height(); ++y) {
    for (int x = 0; x + 1 < picture.Width(); ++x) {
      const float here = Brightness(ToColor(picture.At(x, y)));
      shading.darkness += std::max(background - here, 0.0f);
      shading.roughness += std::abs(Brightness(ToColor(picture.At(x + 1, y))) - here) +
                           std::abs(Brightness(ToColor(picture.At(x, y + 1))) - here);
      // A smooth sheen changes evenly from pixel to pixel; one broken into patches jumps at their edges.
      if (x > 0 && y > 0) {
        const auto bend = [&](int dx, int dy) {
          return std::abs(Brightness(ToColor(picture.At(x - dx, y - dy))) +
                          Brightness(ToColor(picture.At(x + dx, y + dy))) - 2 * here);
        };
        if (std::max(bend(1, 0), bend(0, 1)) > kKink) ++shading.kinks;
      }
    }
  }
  return shading;
}

/// The model is wholly in the picture, and fills between a third and nine tenths of its height or of its width.
void ExpectFramed(const std::string& what, Color background) {
  const Bitmap picture = Screenshot();
  SavePicture(picture, what);
  const std::optional<Rect> seen = Silhouette(picture, background);
  ASSERT_TRUE(seen) << what << " is not seen";
  const Vec2 size = picture.Size();
  EXPECT_GT(seen->Min().x, 1) << what;
  EXPECT_GT(seen->Min().y, 1) << what;
  EXPECT_LT(seen->Max().x, size.x - 1) << what;
  EXPECT_LT(seen->Max().y, size.y - 1) << what;
  const float fills = std::max(seen->width / size.x, seen->height / size.y);
  EXPECT_GE(fills, 1 / 3.0f) << what;
  EXPECT_LE(fills, 0.9f) << what;
}

TEST(ProductStage, FramesModelsOfEverySizeAndPlaceWhollyOnScreen) {
  for (const Int2& screen : {Int2(1280, 720), Int2(600, 900)}) {
    for (const Fixture& fixture : Models()) {
      TestApp app;
      app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
      app.Write("model.glb", fixture.model);
      Slot<Screen>().SetSize(screen);
      app.Load(R"([{"name": "Pump", "template": "@model"},
                   {"template": "@product_stage", "components": {"ProductStage": {"model": "#Pump"}}}])");
      app.Step(2);
      // The shadow under it is not part of the model.
      app.Find("FloorShadow")->SetActive(false);
      ExpectFramed(fmt::format("stage {} {}x{}", fixture.name, screen.x, screen.y),
                   app.Find<Camera>("Camera")->backgroundColor);
    }
  }
}

TEST(ProductStage, TheModelExampleFramesItsModelTheSameWay) {
  for (const Fixture& fixture : Models()) {
    TestApp app;
    app.Open(VELTORA_SOURCE_DIR "/docs/examples/model");
    app.Write("model.glb", fixture.model);
    Scenes().Load("model_view");
    app.Step(2);
    app.Find("FloorShadow")->SetActive(false);
    ExpectFramed(fmt::format("example {}", fixture.name), app.Find<Camera>("Camera")->backgroundColor);
  }
}

TEST(ProductStage, AModelLooksTheSameInEveryUnit) {
  // The engine sample as it is, drawn in millimetres, and shrunk to a few centimetres: only the numbers differ.
  std::vector<Bitmap> pictures;
  for (const float scale : {1.0f, 5e-5f}) {
    TestApp app;
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    app.Write("model.glb", ReadFile(kModels / "2CylinderEngine-glTF-Binary/2CylinderEngine.glb"));
    Slot<Screen>().SetSize({640, 360});
    app.Load(fmt::format(R"([{{"name": "Pump", "template": "@model", "scale": {}}},
                   {{"template": "@product_stage", "components": {{"ProductStage": {{"model": "#Pump"}}}}}}])",
                         scale));
    app.Step(2);
    pictures.push_back(Screenshot());
    SavePicture(pictures.back(), fmt::format("stage the engine sample at scale {}", scale));
  }
  int differing = 0;
  for (int y = 0; y < pictures[0].Height(); ++y) {
    for (int x = 0; x < pictures[0].Width(); ++x) {
      const Color a = ToColor(pictures[0].At(x, y)), b = ToColor(pictures[1].At(x, y));
      differing += std::abs(Brightness(a) - Brightness(b)) > 0.03f ? 1 : 0;
    }
  }
  // Its fins shade each other alike in both, and its shadow lies alike under both.
  EXPECT_LT(differing, pictures[0].Width() * pictures[0].Height() / 1000) << differing << " pixels differ";
}

TEST(ProductStage, AModelFarFromTheOriginIsShadedAsAtIt) {
  // A site's survey coordinates put a model a thousand kilometres out, to be held against the same model at the
  // origin: a matt crate, which its own shadow would stripe, and a polished case of thirty centimetres, whose sheen
  // would break into grains.
  struct Case {
    const char* name;
    Vec3 size;
    bool polished;
  };
  for (const Case& model : {Case{"crate", {1, 0.8f, 0.6f}, false}, Case{"case", {0.3f, 0.2f, 0.15f}, true}}) {
    std::vector<Bitmap> pictures;
    for (const float far : {0.0f, 1e6f}) {
      TestApp app;
      app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
      std::string file = BoxModel(model.size, 1, {far, model.size.y / 2, -far});
      if (model.polished) {
        const std::string matt = R"("metallicFactor": 0)";
        file.replace(file.find(matt), matt.size(), R"("metallicFactor": 1, "roughnessFactor": 0.25)");
      }
      app.Write("model.glb", file);
      Slot<Screen>().SetSize({640, 360});
      app.Load(R"([{"name": "Model", "template": "@model"},
                   {"template": "@product_stage", "components": {"ProductStage": {"model": "#Model"}}}])");
      app.Step(2);
      pictures.push_back(Screenshot());
      SavePicture(pictures.back(), fmt::format("stage a {} at {}", model.name, far));
    }
    // The camera stands a few centimetres off at that distance, which draws the model a little larger or smaller; as
    // dark and as smooth there, it is shaded as it is at the origin.
    const Shading near = ShadingOf(pictures[0]), far = ShadingOf(pictures[1]);
    EXPECT_NEAR(far.darkness, near.darkness, near.darkness * 0.15f) << model.name;
    EXPECT_NEAR(far.roughness, near.roughness, near.roughness * 0.15f) << model.name;
    EXPECT_NEAR(far.kinks, near.kinks, near.kinks * 0.25f) << model.name;
  }
}

TEST(ProductStage, TurnsAndZoomsWithinLimitsThatFollowTheModel) {
  TestApp app;
  TestUser user{app};
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Write("model.gltf", BoxModel({3000, 1400, 1100}, 1, {500, 700, 0}));
  app.Load(R"([{"name": "Pump", "template": "@model"},
               {"template": "@product_stage", "components": {"ProductStage": {"model": "#Pump"}}}])");
  app.Step();
  const Ref<SceneObject> eye = app.Find("Camera");
  const Vec3 centre(500, 700, 0);
  EXPECT_LT(glm::distance(app.Find("Focus")->Position(), centre), 1);
  const float radius = glm::length(Vec3(1500, 700, 550));
  const Vec3 before = eye->Position();

  user.Drag(Vec2(640, 360), {-300, 0});
  app.Step();
  EXPECT_GT(glm::distance(eye->Position(), before), radius * 0.5f) << "A drag turns the view";
  EXPECT_LT(glm::distance(app.Find("Focus")->Position(), centre), 1) << "round the model";
  // However far the wheel turns, the camera neither enters the model nor loses it in the distance.
  for (const float wheel : {-40.0f, 40.0f}) {
    user.Wheel(Vec2(640, 360), wheel);
    app.Step();
    const float distance = glm::distance(eye->Position(), centre);
    EXPECT_GT(distance, radius * 1.1f);
    EXPECT_LT(distance, radius * 20);
    EXPECT_LT(app.Find<Camera>("Camera")->nearClipPlane, distance - radius);
    EXPECT_GT(app.Find<Camera>("Camera")->farClipPlane, distance + radius);
  }
  // Its shadow lies under it, as wide as it is and a little more.
  const Ref<SceneObject> shadow = app.Find("FloorShadow");
  EXPECT_NEAR(shadow->Position().y, 0, 1);
  EXPECT_NEAR(shadow->Position().x, 500, 1);
  EXPECT_GT(shadow->LocalScale().x, 3000);
  EXPECT_LT(shadow->LocalScale().x, 3000 + radius);
}

TEST(ProductStage, GivesBackTheReachOfShadowsThatItRaised) {
  for (const bool qualityChanges : {false, true}) {
    TestApp app;
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    app.Write("model.glb", BoxModel({3000, 1400, 1100}, 1, {0, 700, 0}));
    app.Load(R"([{"name": "Pump", "template": "@model"},
                 {"template": "@product_stage", "components": {"ProductStage": {"model": "#Pump"}}}])");
    Quality& quality = Slot<Quality>();
    const float before = quality.shadowDistance;
    app.Step();
    EXPECT_GT(quality.shadowDistance, 8 * 3000) << "A machine in millimetres needs a longer reach";
    float expected = before;
    if (qualityChanges) {
      quality.SetLevel(1);
      expected = quality.shadowDistance;
      app.Step();
      EXPECT_GT(quality.shadowDistance, 8 * 3000);
    }
    app.Find<ProductStage>("Stage")->SetEnabled(false);
    EXPECT_EQ(quality.shadowDistance, expected) << (qualityChanges ? "the new quality's" : "the room's");
  }
}

TEST(ProductStage, SaysWhenThereIsNothingToFrame) {
  TestApp app;
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Load(R"([{"name": "Empty"},
               {"template": "@product_stage", "components": {"ProductStage": {"model": "#Empty"}}}])");
  app.Step();
  EXPECT_EQ(app.log.TakeErrors(), "[ProductStage] Empty shows nothing to frame\n");
  EXPECT_TRUE(IsFinite(app.Find("Camera")->Position()));
}

}  // namespace
}  // namespace veltora
