/*
 * Loads small scenes written as JSON, draws them to a 96 by 96 screen and judges how materials,
 * reflections, shadows and particles look from a few pixels. Each test calls Load first, then
 * reads colours and changes live components or materials in place. Changes to materials and
 * textures are expected to show in the next screenshot without another Step; a probe's reflection
 * and the particles need RenderProbe or further steps.
 */
#include "engine/render/components/light.h"
#include "engine/render/components/particle_system.h"
#include "engine/render/screen/screen.h"
#include "support/pixels.h"
#include "support/test_app.h"

namespace veltora {
namespace {

// GoogleTest builds a new fixture for each test, so what one test does to its materials does not
// reach the next.
class AuthoredLooks : public testing::Test {
 protected:
  /// A camera four metres before the origin, on blue.
  void Load(std::string_view objects) {
    Slot<Screen>().SetSize({96, 96});
    // The objects are joined on after a comma, so they must be at least one JSON object, without a
    // comma at either end. They are an argument rather than part of the format, so their braces
    // are not doubled.
    app.Load(fmt::format(R"([{{"position": [0, 0, -4], "components": {{"Camera": {{"backgroundColor": "#0000FF"}}}}}},
                             {}])",
                         objects));
    app.Step();
  }
  // Half of 96 is 48, so this pixel looks at the origin only while Load keeps that screen size.
  static Color Middle() { return ColorAt(Screenshot(), {48, 48}); }

  TestApp app;
  const Color blue{0, 0, 1};
};

TEST_F(AuthoredLooks, EachModeOfTheStandardShaderTreatsAFaintColourInItsOwnWay) {
  Load(R"({"name": "Pane", "scale": [2, 2, 1], "components": {"MeshFilter": "@builtin/Quad",
           "MeshRenderer": {"material": {"mode": "Cutout", "color": "#FF000060"}}}})");
  // The colour's opacity is 0x60 / 255, about 0.38. It falls below the cutoff in force here, so
  // the whole pane vanishes; a cutoff of 0.2 lets it pass, and it is then drawn solid, not
  // blended.
  EXPECT_TRUE(Looks(Middle(), blue));
  const Ref<Material> material = app.Find<MeshRenderer>("Pane")->SharedMaterial();
  material->SetFloat("_Cutoff", 0.2f);
  const Color solid = Middle();
  EXPECT_GT(solid.r, 0.5f);
  EXPECT_LT(solid.b, 0.25f);
  for (const auto mode : {SurfaceMode::Fade, SurfaceMode::Transparent}) {
    material->SetMode(mode);
    // With a pure red pane the blend would be about (0.38, 0, 0.62). Using the measured solid
    // colour keeps the pane's lighting out of the comparison.
    EXPECT_TRUE(Looks(Middle(), Lerp(blue, solid, 0x60 / 255.0f), 0.12f));
  }
}

TEST_F(AuthoredLooks, AMirrorShowsWhatItsProbeSawUntilThePictureIsTakenAgain) {
  Load(R"({"name": "Ball", "scale": [2, 2, 2], "components": {"MeshFilter": "@builtin/Sphere", "ReflectionProbe": {},
           "MeshRenderer": {"material": {"floats": {"_Metallic": 1, "_Glossiness": 1}}}}},
          {"name": "Behind", "position": [0, 0, -6], "scale": [9, 9, 1], "components": {"MeshFilter": "@builtin/Cube",
           "MeshRenderer": {"material": {"shader": "Unlit", "color": "#00C000"}}}})");
  // 0xC0 / 255 is about 0.75, the wall's green.
  const Color green(0, 0.75f, 0);
  EXPECT_TRUE(Looks(Middle(), green, 0.1f));
  app.Find<MeshRenderer>("Behind")->SharedMaterial()->SetMainColor({0.75f, 0, 0});
  // The wall is already red, but the ball still mirrors the picture taken before.
  EXPECT_TRUE(Looks(Middle(), green, 0.1f));
  app.Find<ReflectionProbe>("Ball")->RenderProbe();
  EXPECT_TRUE(Looks(Middle(), {0.75f, 0, 0}, 0.1f));
}

TEST_F(AuthoredLooks, AMirrorShowsWhatItsProbeSawThroughAFilmThatLetsLightThrough) {
  // The film hangs behind the camera, before the wall that the ball mirrors, and faces the ball.
  Load(R"({"name": "Ball", "scale": [2, 2, 2], "components": {"MeshFilter": "@builtin/Sphere", "ReflectionProbe": {},
           "MeshRenderer": {"material": {"floats": {"_Metallic": 1, "_Glossiness": 1}}}}},
          {"name": "Film", "position": [0, 0, -5], "rotation": [0, 180, 0], "scale": [9, 9, 1],
           "components": {"MeshFilter": "@builtin/Quad", "MeshRenderer": {"material": {"mode": "Transparent",
           "color": "#FF1A1A", "keywords": ["_TRANSMISSION"], "floats": {"_Transmission": 1}}}}},
          {"name": "Behind", "position": [0, 0, -6], "scale": [9, 9, 1], "components": {"MeshFilter": "@builtin/Cube",
           "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FFFFFF"}}}})");
  const Color seen = Middle();
  // The white wall seen through the film should keep its red and about a tenth of its green and
  // blue, as 0x1A / 255 is 0.1. A film that blocked the light would fail the first check, and one
  // missing from the probe's picture the second.
  EXPECT_GT(seen.r, 0.6f);
  EXPECT_LT(std::max(seen.g, seen.b), 0.35f);
}

TEST_F(AuthoredLooks, AShadowFollowsWhatItsCasterCutsAway) {
  // The light comes from the left, so the pane's shadow falls on the wall to the right of it, and only there.
  Load(R"({"name": "Sun", "rotation": [0, 35, 0], "components": {"Light": {"shadows": "Hard"}}},
          {"name": "Wall", "position": [0, 0, 2], "scale": [8, 8, 1], "components": {"MeshFilter": "@builtin/Quad",
           "MeshRenderer": {"material": {}}}},
          {"name": "Pane", "scale": [0.6, 0.6, 1], "components": {"MeshFilter": "@builtin/Quad",
           "MeshRenderer": {"material": {"mode": "Cutout"}}}})");
  const Ref<Texture> picture = MakeAsset<Texture>(Bitmap(4, 4, {255, 255, 255, 255}));
  const Ref<Material> pane = app.Find<MeshRenderer>("Pane")->SharedMaterial();
  pane->SetMainTexture(picture);
  // Left minus right, at two points 19 pixels either side of the middle: positive while the shadow
  // lies on the right, near zero once it is gone.
  const auto shade = [&] {
    const Bitmap seen = Screenshot();
    return Brightness(ColorAt(seen, {29, 48})) - Brightness(ColorAt(seen, {67, 48}));
  };
  EXPECT_GT(shade(), 0.1f) << "in the shadow";
  // Each change of what the pane cuts away, in place.
  const std::vector<std::pair<const char*, std::function<void()>>> cuts{
      {"its picture's pixels", [&] { picture->SetPixels(Bitmap(4, 4, {255, 255, 255, 0})); }},
      {"its colour's opacity",
       [&] {
         // The cuts run in order, so each later one first undoes the one before and checks that
         // the shadow is back. A failed ASSERT leaves only this lambda, and the loop goes on.
         picture->SetPixels(Bitmap(4, 4, {255, 255, 255, 255}));
         ASSERT_GT(shade(), 0.1f);
         pane->SetMainColor(kWhite.WithAlpha(0));
       }},
      {"its picture's tiling",
       [&] {
         pane->SetMainColor(kWhite);
         Bitmap half(4, 4, {255, 255, 255, 255});
         half.Paste(Bitmap(4, 2, {255, 255, 255, 0}), 0, 2);
         picture->SetPixels(half);
         // The lower two rows of the bitmap are clear. Half tiling shows v from 0 to 0.5, the
         // opaque half; the offset of 0.5 then moves it to the clear half, with pixels and colour
         // unchanged.
         pane->SetVector("_MainTex_ST", {1, 0.5f, 0, 0});
         ASSERT_GT(shade(), 0.1f);
         pane->SetVector("_MainTex_ST", {1, 0.5f, 0, 0.5f});
       }},
  };
  for (const auto& [cut, make] : cuts) {
    make();
    EXPECT_LT(std::abs(shade()), 0.03f) << cut;
  }
}

TEST_F(AuthoredLooks, ParticlesShowAndDieOutOnceStopped) {
  Load(R"({"name": "Spray", "components": {"ParticleSystem": {"rate": 20, "lifetime": 0.5, "speed": 0, "size": 2}}})");
  app.Step(20);
  EXPECT_TRUE(Looks(Middle(), kWhite));
  // This point is 18 pixels from the middle on both axes, so the particles must not spread over
  // the whole screen.
  EXPECT_TRUE(Looks(ColorAt(Screenshot(), {30, 30}), blue));
  app.Find<ParticleSystem>("Spray")->Stop();
  // These steps must outlast the half-second lifetime of the last particle sent out before the
  // stop.
  app.Step(32);
  EXPECT_TRUE(Looks(Middle(), blue));
}

}  // namespace
}  // namespace veltora
