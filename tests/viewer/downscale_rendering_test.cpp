/*
 * Draws a red box on blue through a camera that renders into a texture of another size than the
 * screen, and checks the texture's size, the finished picture, the camera tag and the log. Each
 * load builds a fresh app and runs one frame, after which the effect has decided whether it is on
 * and how large it draws. One test can therefore go through several screen sizes.
 */
#include "viewer/looks/downscale_rendering.h"

#include <gmock/gmock.h>

#include "engine/render/screen/screen.h"
#include "support/pixels.h"
#include "support/test_app.h"

namespace veltora {
namespace {

class DownscaledRendering : public testing::Test {
 protected:
  void Load(Int2 screen, std::string_view fields) {
    // The old app is gone before the next is made, and the screen gets its size before the scene
    // is loaded, so the effect decides on the wanted size in its first frame.
    running.reset();
    running.emplace();
    Slot<Screen>().SetSize(screen);
    app().Load(fmt::format(R"([{{"name": "Eye", "tag": "MainCamera", "position": [0, 0, -4],
                               "components": {{"Camera": {{"backgroundColor": "#0000FF"}},
                                               "DownscaleRenderingImageEffect": {{{}}}}}}},
                             {{"name": "Box", "components": {{"MeshFilter": "@builtin/Cube",
                               "MeshRenderer": {{"material": {{"shader": "Unlit", "color": "#FF0000"}}}}}}}}])",
                           fields));
    app().Step();
    effect = app().Find<DownscaleRenderingImageEffect>("Eye");
  }
  TestApp& app() { return *running; }  // NOLINT(bugprone-unchecked-optional-access): made by the constructor
  std::optional<Int2> Drawn() const {
    return effect->State() && effect->Texture() ? std::optional(effect->Texture()->Size()) : std::nullopt;
  }

  std::optional<TestApp> running;
  Ref<DownscaleRenderingImageEffect> effect;
};

TEST_F(DownscaledRendering, TheReferenceResolutionSetsHowManyPixelsAreDrawn) {
  struct Case {
    Int2 screen;
    std::optional<Int2> drawn;
  };
  // The drawn picture keeps the screen's shape and has about as many pixels as 1280 * 800 =
  // 1024000. For 1920 * 1080 the scale is sqrt(1024000 / 2073600) = 0.7027, which gives 1349 *
  // 759. For 1280 * 720 it would be above 1, so nothing is scaled.
  for (const Case& c : {Case{{2560, 1600}, Int2(1280, 800)}, Case{{1920, 1080}, Int2(1349, 759)},
                        Case{{2400, 1080}, Int2(1508, 679)}, Case{{1280, 720}, std::nullopt}}) {
    Load(c.screen, "");
    EXPECT_EQ(Drawn(), c.drawn) << c.screen.x;
  }
  // The app of the last case is still running, so this is the log for 1280 * 720: sqrt(1024000 /
  // 921600) = 1.0541.
  EXPECT_TRUE(app().log.Contains("onlyDoScaleDown detected, current scale was : 1.0541"));
}

TEST_F(DownscaledRendering, AConstantScaleStaysBetweenTheLimitsAndMayGrowWhenAllowed) {
  struct Case {
    Int2 screen;
    std::string_view fields;
    Int2 drawn;
  };
  // The constant scale is a half unless a limit steps in: 800 * 600 would give 400 * 300 and is
  // raised to 640 * 480, and 3840 * 2160 would give 1920 * 1080 and is lowered. The last case goes
  // by the reference resolution again and doubles a small screen.
  for (const Case& c : {Case{{1920, 1080}, R"("mode": "ConstantScale")", {960, 540}},
                        Case{{800, 600}, R"("mode": "ConstantScale")", {640, 480}},
                        Case{{3840, 2160}, R"("mode": "ConstantScale")", {1771, 996}},
                        Case{{640, 400}, R"("onlyDoScaleDown": false)", {1280, 800}}}) {
    Load(c.screen, c.fields);
    EXPECT_EQ(Drawn(), c.drawn) << c.screen.x;
  }
}

TEST_F(DownscaledRendering, AScaleBeyondWhatTheDeviceDrawsStopsThereAndTheSceneStillShows) {
  Load({1920, 1080}, R"("mode": "ConstantScale", "scale": 100, "checkMaxResolution": false, "onlyDoScaleDown": false)");
  ASSERT_TRUE(Drawn());
  // The limit depends on the device, so the test asks for a smaller width and an unchanged shape,
  // not for exact numbers.
  EXPECT_LT(Drawn()->x, 192000);
  EXPECT_NEAR(static_cast<float>(Drawn()->x) / static_cast<float>(Drawn()->y), 16.0f / 9, 0.01f);
  EXPECT_TRUE(app().log.Contains("A picture of 192000*108000 is more than this device draws"));
  const Bitmap picture = Screenshot();
  EXPECT_TRUE(Looks(ColorAt(picture, {960, 540}), {1, 0, 0}));
  EXPECT_TRUE(Looks(ColorAt(picture, {100, 100}), {0, 0, 1}));
}

TEST_F(DownscaledRendering, TheShowingCameraCarriesTheTagAndScreenPointsStayInScreenPixels) {
  Load({2560, 1600}, "");
  const Vec3 corner{0.5f, 0.5f, -0.5f};
  const Ref<Camera> scene = app().Find<Camera>("Eye");
  EXPECT_EQ(app().Find("Eye")->tag, "Untagged");
  // The tag now sits on another camera, the one that shows the texture. Code that asks for the
  // main camera gets that one, so its screen points have to agree with those of the scene camera.
  ASSERT_NE(Camera::Main(), scene);
  const Vec3 seen = scene->WorldToScreenPoint(corner);
  EXPECT_LT(glm::distance(Vec2(Camera::Main()->WorldToScreenPoint(corner)), Vec2(seen)), 0.5f);
  EXPECT_GT(seen.x, 1280 + 100);
  const Ray ray = Camera::Main()->ScreenPointToRay(Vec2(seen));
  EXPECT_LT(glm::length(glm::cross(ray.direction, Normalized(corner - ray.origin))), 1e-3f);

  const Bitmap picture = Screenshot();
  EXPECT_EQ(picture.Size(), Int2(2560, 1600));
  EXPECT_TRUE(Looks(ColorAt(picture, {1280, 800}), {1, 0, 0}));
  EXPECT_TRUE(Looks(ColorAt(picture, {100, 100}), {0, 0, 1}));

  EXPECT_TRUE(app().log.Contains("Renderscale ON"));
  EXPECT_TRUE(app().log.Contains("Screen res is 2560*1600"));
  EXPECT_TRUE(app().log.Contains("RTEX res is 1280*800"));
  effect->SetEnabled(false);
  EXPECT_EQ(app().Find("Eye")->tag, "MainCamera");
  EXPECT_EQ(Camera::Main(), scene);
  EXPECT_FALSE(scene->targetTexture);
  EXPECT_TRUE(app().log.Contains("Renderscale OFF"));
}

TEST_F(DownscaledRendering, EnablingAgainLooksAtTheScaleAndAResizeWhileOffIsSeenOnce) {
  Load({1280, 720}, "");
  ASSERT_FALSE(effect->State());
  const int logged = app().log.Count("onlyDoScaleDown detected");
  Slot<Screen>().SetSize({1200, 700});
  app().Step(5);
  // One resize followed by five frames adds one line, so the scale is looked at when the size
  // changes and not per frame.
  EXPECT_EQ(app().log.Count("onlyDoScaleDown detected"), logged + 1);
  effect->SetEnabled(false);
  effect->SetEnabled(true);
  EXPECT_FALSE(effect->State());
  Slot<Screen>().SetSize({2560, 1600});
  app().Step();
  EXPECT_EQ(Drawn(), Int2(1280, 800));
  // A viewport without any width must neither stop the effect nor change the size it draws at.
  app().Find<Camera>("Eye")->rect = {0, 0, 0, 1};
  app().Step(3);
  EXPECT_EQ(Drawn(), Int2(1280, 800));
}

}  // namespace
}  // namespace veltora
