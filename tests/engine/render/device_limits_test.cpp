#include <GLES3/gl3.h>

#include "engine/render/assets/shader.h"
#include "engine/render/gpu/gpu_handle.h"
#include "engine/render/gpu/program.h"
#include "support/captured_log.h"
#include "support/test_stage.h"

// The software renderer that the tests draw with allows more than many devices do; `GpuLimitCap` makes it report what
// such a device would, and the engine must keep within that.
namespace veltora {
namespace {

struct DeviceLimits : testing::Test, TestStage {
  /// A red ball with a map of its own for every layer of the surface: more textures than a device of 16 units reads
  /// at once, with the reflection.
  static Ref<Material> LayeredBall() {
    const Ref<Material> material = Painted(kWhite);
    const Ref<Texture> red = MakeAsset<Texture>();
    red->SetPixels(Bitmap(4, 4, {230, 20, 20, 255}));
    const Ref<Texture> plain = MakeAsset<Texture>();
    plain->SetPixels(Bitmap(4, 4, {128, 128, 255, 255}));
    material->SetMainTexture(red);
    for (const char* map : {"_MetallicRoughnessMap", "_BumpMap", "_OcclusionMap", "_EmissionMap", "_DetailAlbedoMap",
                            "_DetailNormalMap", "_DetailMask", "_ClearcoatMap", "_ClearcoatRoughnessMap",
                            "_ClearcoatNormalMap", "_SheenColorMap", "_SheenRoughnessMap", "_SpecularMap",
                            "_SpecularColorMap", "_AnisotropyMap", "_IridescenceMap", "_IridescenceThicknessMap"}) {
      material->SetTexture(map, plain);
    }
    for (const char* layer : {"_CLEARCOAT", "_SHEEN", "_SPECULAR", "_ANISOTROPY", "_IRIDESCENCE"}) {
      material->SetKeyword(layer, true);
    }
    return material;
  }
};

TEST_F(DeviceLimits, ASurfaceWithMoreMapsThanTheDeviceReadsAtOnceLeavesOutTheLeastNeededAndSaysWhich) {
  CapturedLog log;
  const GpuLimitCap units(GL_MAX_TEXTURE_IMAGE_UNITS, 16);
  const Ref<Material> ball = LayeredBall();
  Add(Primitive::Sphere, ball);
  Draw();
  const Color seen = Seen({});
  EXPECT_GT(seen.r, 2 * seen.g) << "the ball is drawn with its own picture";
  const Program* program = ball->GetShader()->Variant(ball->Defines());
  ASSERT_TRUE(program);
  EXPECT_LE(program->TextureUnits(), 16);
  EXPECT_TRUE(log.Contains("leaves out _IridescenceThicknessMap, _SheenRoughnessMap")) << log.Text();
  EXPECT_FALSE(log.Contains("_MetallicRoughnessMap")) << "maps that matter most stay";
}

TEST_F(DeviceLimits, ADeviceThatReadsEveryMapAtOnceKeepsThemAll) {
  CapturedLog log;
  const Ref<Material> ball = LayeredBall();
  Add(Primitive::Sphere, ball);
  Draw();
  EXPECT_GT(ball->GetShader()->Variant(ball->Defines())->TextureUnits(), 16);
  EXPECT_FALSE(log.Contains("leaves out")) << log.Text();
}

TEST_F(DeviceLimits, ShadowsFinerThanTheDeviceDrawsAreDrawnAtTheLargestItDoes) {
  CapturedLog log;
  const GpuLimitCap side(GL_MAX_TEXTURE_SIZE, 2048);
  Slot<Quality>().SetLevel(Quality::kLevelCount - 1);
  ASSERT_GT(Slot<Quality>().Current().shadowMapSize, 2048);
  Look({0, 4, 6}, {0, 0, 1.5f});
  stage.lights = {{LightType::Spot, {0, 5, -4}, Normalized(Vec3(0, -1, 1)), Vec3(4), 100, 60, LightShadows::Hard}};
  Add(Primitive::Cube, Painted(kWhite), {0, 1, 0}, 0.8f);
  Add(Primitive::Plane, Painted(kWhite));
  Draw();
  // The cube's shadow falls behind it, away from the light.
  EXPECT_LT(Brightness(Seen({0, 0, 1.6f})), Brightness(Seen({2, 0, 1.6f})) - 0.1f);
  EXPECT_TRUE(log.Contains("a map of 2048 x 2048 pixels, the largest this device draws, not 4096 x 4096"))
      << log.Text();
}

}  // namespace
}  // namespace veltora
