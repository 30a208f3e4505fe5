#include "engine/render/components/light.h"
#include "engine/render/components/particle_system.h"
#include "engine/render/screen/screen.h"
#include "support/pixels.h"
#include "support/test_app.h"

namespace veltora {
namespace {

class AuthoredLooks : public testing::Test {
 protected:
  /// A camera four metres before the origin, on blue.
  void Load(std::string_view objects) {
    Slot<Screen>().SetSize({96, 96});
    app.Load(fmt::format(R"([{{"position": [0, 0, -4], "components": {{"Camera": {{"backgroundColor": "#0000FF"}}}}}},
                             {}])",
                         objects));
    app.Step();
  }
  static Color Middle() { return ColorAt(Screenshot(), {48, 48}); }

  TestApp app;
  const Color blue{0, 0, 1};
};

TEST_F(AuthoredLooks, EachModeOfTheStandardShaderTreatsAFaintColourInItsOwnWay) {
  Load(R"({"name": "Pane", "scale": [2, 2, 1], "components": {"MeshFilter": "@builtin/Quad",
           "MeshRenderer": {"material": {"mode": "Cutout", "color": "#FF000060"}}}})");
  EXPECT_TRUE(Looks(Middle(), blue));
  const Ref<Material> material = app.Find<MeshRenderer>("Pane")->SharedMaterial();
  material->SetFloat("_Cutoff", 0.2f);
  const Color solid = Middle();
  EXPECT_GT(solid.r, 0.5f);
  EXPECT_LT(solid.b, 0.25f);
  for (const auto mode : {SurfaceMode::Fade, SurfaceMode::Transparent}) {
    material->SetMode(mode);
    EXPECT_TRUE(Looks(Middle(), Lerp(blue, solid, 0x60 / 255.0f), 0.12f));
  }
}

TEST_F(AuthoredLooks, AMirrorShowsWhatItsProbeSawUntilThePictureIsTakenAgain) {
  Load(R"({"name": "Ball", "scale": [2, 2, 2], "components": {"MeshFilter": "@builtin/Sphere", "ReflectionProbe": {},
           "MeshRenderer": {"material": {"floats": {"_Metallic": 1, "_Glossiness": 1}}}}},
          {"name": "Behind", "position": [0, 0, -6], "scale": [9, 9, 1], "components": {"MeshFilter": "@builtin/Cube",
           "MeshRenderer": {"material": {"shader": "Unlit", "color": "#00C000"}}}})");
  const Color green(0, 0.75f, 0);
  EXPECT_TRUE(Looks(Middle(), green, 0.1f));
  app.Find<MeshRenderer>("Behind")->SharedMaterial()->SetMainColor({0.75f, 0, 0});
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
  EXPECT_GT(seen.r, 0.6f);
  EXPECT_LT(std::max(seen.g, seen.b), 0.35f);
}

TEST_F(AuthoredLooks, ParticlesShowAndDieOutOnceStopped) {
  Load(R"({"name": "Spray", "components": {"ParticleSystem": {"rate": 20, "lifetime": 0.5, "speed": 0, "size": 2}}})");
  app.Step(20);
  EXPECT_TRUE(Looks(Middle(), kWhite));
  EXPECT_TRUE(Looks(ColorAt(Screenshot(), {30, 30}), blue));
  app.Find<ParticleSystem>("Spray")->Stop();
  app.Step(32);
  EXPECT_TRUE(Looks(Middle(), blue));
}

}  // namespace
}  // namespace veltora
