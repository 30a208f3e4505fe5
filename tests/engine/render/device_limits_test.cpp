#include <GLES3/gl3.h>

#include <vector>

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

// A map that says where a layer lies is kept while there are maps that only vary it there: without it, the layer
// would cover the whole surface.
TEST_F(DeviceLimits, AMapThatSaysWhereALayerLiesOutlastsTheMapsThatVaryIt) {
  struct Case {
    std::vector<const char*> maps;
    std::vector<const char*> layers;
    const char* leftOut;
  };
  for (const Case& test :
       {Case{{"_DetailAlbedoMap", "_DetailMask"}, {}, "leaves out _DetailAlbedoMap"},
        Case{{"_IridescenceMap", "_SpecularColorMap"}, {"_IRIDESCENCE", "_SPECULAR"}, "leaves out _SpecularColorMap"},
        Case{{"_TransmissionMap", "_OcclusionMap"}, {"_TRANSMISSION"}, "leaves out _OcclusionMap"}}) {
    SCOPED_TRACE(test.leftOut);
    const Ref<Material> material = Painted(kWhite);
    for (const char* map : test.maps) material->SetTexture(map, Texture::White());
    for (const char* layer : test.layers) material->SetKeyword(layer, true);
    const ShaderDefinition& standard = material->GetShader()->Definition();
    const int units = Shader(standard).Variant(material->Defines())->TextureUnits();
    CapturedLog log;
    const GpuLimitCap fewer(GL_MAX_TEXTURE_IMAGE_UNITS, units - 1);
    Shader strict(standard);
    const Program* program = strict.Variant(material->Defines());
    ASSERT_TRUE(program);
    EXPECT_LT(program->TextureUnits(), units);
    EXPECT_TRUE(log.Contains(test.leftOut)) << log.Text();
  }
}

// A shader that fails for a reason of its own says so, rather than that the device reads too few textures.
TEST_F(DeviceLimits, AShaderThatDoesNotCompileSaysWhyWhateverItsMaps) {
  const ShaderDefinition broken{.name = "Broken film", .source = R"(
#ifdef VERTEX
void main() { gl_Position = uModelViewProjection * vec4(aPosition, 1.0); }
#else
uniform sampler2D _MainTex, _IridescenceThicknessMap;
void main() {
  fragColor = texture(_MainTex, vec2(0.5));
#ifdef HAS_IridescenceThicknessMap
  fragColor *= unknownFilm;
#endif
}
#endif
)"};
  CapturedLog log;
  Shader shader(broken);
  EXPECT_FALSE(shader.Variant("#define HAS_MainTex\n#define HAS_IridescenceThicknessMap\n"));
  EXPECT_TRUE(log.Contains("unknownFilm")) << log.Text();
  EXPECT_FALSE(log.Contains("leaves out")) << log.Text();
  EXPECT_EQ(log.Count("does not compile"), 1) << log.Text();
  log.TakeErrors();
  EXPECT_TRUE(shader.Variant("#define HAS_MainTex\n")) << "without the film's thickness it compiles";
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
