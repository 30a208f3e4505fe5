#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "engine/core/clock.h"
#include "engine/input/devices/input.h"
#include "engine/playback/video_player.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/light.h"
#include "engine/render/components/particle_system.h"
#include "engine/render/components/renderer.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/lighting/lighting.h"
#include "engine/render/screen/screen.h"
#include "engine/render/screen/window.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_object.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/masks.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "support/ffmpeg.h"
#include "support/pixels.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "widgets/notifications/info_notification.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

/// Something drawn by the cameras, to put below an element of the interface.
constexpr std::string_view kSmallCube = R"({"name": "Cube", "scale": [0.3, 0.3, 0.3],
  "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": {}}}})";

/// What moves on the interface, and whether the scene under it can be kept meanwhile.
struct KeptSceneCase {
  const char* kind;
  std::string scene;
  bool keepsTheScene;
};

/// A lit, shadowed box before a camera, under an overlay with a label, a slider, a film's picture and a button. Frames
/// are drawn as the program draws them: only when something has changed.
class DrawingOnDemand : public testing::Test {
 protected:
  DrawingOnDemand() {
    Slot<Screen>().SetSize({160, 90});
    app.Load(R"([
      {"name": "Eye", "position": [0, 1, -4], "rotation": [10, 0, 0], "components": {"Camera": {}}},
      {"name": "Sun", "rotation": [50, 30, 0], "components": {"Light": {"shadows": "Soft"}}},
      {"name": "Box", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": {"color": "#C84"}}}},
      {"name": "Floor", "position": [0, -0.5, 0], "scale": [0.5, 1, 0.5],
       "components": {"MeshFilter": "@builtin/Plane", "MeshRenderer": {"material": {}}}},
      {"name": "Screen", "components": {"Canvas": {}}, "children": [
        {"name": "Note", "components": {"Rectangle": {"pin": "UpperLeft", "size": [120, 20]}, "Label": "Ready"}},
        {"name": "Level", "components": {"Rectangle": {"pin": "LowerLeft", "size": [100, 10]}, "Image": {},
           "Slider": {"fillRect": "./Fill"}}, "children": [
          {"name": "Fill", "components": {"Rectangle": {}, "Image": {"color": "#0A0"}}}]},
        {"name": "Film", "components": {"Rectangle": {"pin": "LowerRight", "size": [32, 24]}, "RawImage": {}}},
        {"name": "Go", "components": {"Rectangle": {"pin": "UpperRight", "size": [30, 20]}, "Image": {"color": "#FFFFFF80"},
           "Button": {"colors": {"highlighted": "#468", "fadeDuration": 0.05}}}}]}])");
    App().At(Phase::Drawing).Add(&watcher_, [this] { drawn_ += DrawScreenIfChanged() ? '#' : '.'; });
    Settle();
  }

  /// Steps until a frame draws nothing, so that what is already under way has been drawn.
  void Settle() {
    for (int i = 0; i < 30 && Frames(1) != "."; ++i) {
    }
    ASSERT_EQ(Frames(1), ".") << "a still scene goes on drawing";
  }

  /// One character for each frame stepped: '#' where the screen was drawn, '.' where not.
  std::string Frames(int count) {
    drawn_.clear();
    app.Step(count);
    return drawn_;
  }

  /// Each of `count` frames drew the screen, and the cameras drew once at most where the scene was kept, else in each.
  static void ExpectEachFrameDrawn(const std::string& frames, int count, int sceneDrawn, bool keepsTheScene) {
    EXPECT_EQ(frames, std::string(count, '#'));
    if (keepsTheScene) {
      EXPECT_LE(sceneDrawn, 1) << "the scene is kept from the first change on";
    } else {
      EXPECT_GE(sceneDrawn, count);
    }
  }

  TestApp app;

 private:
  Object watcher_;
  std::string drawn_;
};

TEST_F(DrawingOnDemand, EachKindOfChangeIsDrawnInTheNextFrameAndThenTheFramesStop) {
  // Beside the scene of every test: a textured box, a finish, a probe, a sky that lights, pictures and a mask, and a
  // board in the world on a layer of its own.
  app.Load(R"([
    {"name": "Probe", "position": [3, 0, 0], "components": {"ReflectionProbe": {}}},
    {"name": "Board", "position": [-1.4, 1.2, 0], "scale": [0.01, 0.01, 0.01],
     "components": {"Canvas": {"mode": "World"}, "Rectangle": {"size": [60, 60]}, "Image": {"color": "#080"}}},
    {"name": "Extras", "components": {"Canvas": {}, "CanvasScaler": {}}, "children": [
      {"name": "Clip", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [30, 30]}, "Image": {},
         "Mask": {}}, "children": [
        {"name": "Inside", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [10, 10]}, "Image": {"color": "#00F"}}}]},
      {"name": "Skin", "components": {"Rectangle": {"pin": "MiddleLeft", "size": [20, 20]}, "Image": {}}},
      {"name": "Picture", "components": {"Rectangle": {"pin": "MiddleRight", "size": [40, 30]}, "Image": {}}}]}])");
  Bitmap checker(128, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) checker.At(x, y) = (x + y) % 2 != 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
  }
  const Ref<Texture> boxPicture = MakeAsset<Texture>(checker);
  const Ref<Material> box = app.Find<MeshRenderer>("Box")->OwnMaterial();
  box->SetMainTexture(boxPicture);
  box->SetVector("_MainTex_ST", {2, 2, 0, 0});
  const Ref<Camera> eye = app.Find<Camera>("Eye");
  eye->cullingMask = ~(1 << 5);
  eye->clearMode = ClearMode::SolidColor;
  app.Find<Canvas>("Board")->camera = eye;
  const Ref<PostProcessProfile> finish = MakeAsset<PostProcessProfile>();
  finish->contrast = 1.2f;
  app.Find("Eye")->Add<PostProcessing>([&](PostProcessing& added) { added.profile = finish; });
  const Ref<Texture> skyPicture = MakeAsset<Texture>(Bitmap(4, 2, {40, 40, 200, 255}));
  Slot<Lighting>().sky = MakeAsset<Material>("Sky");
  Slot<Lighting>().sky->SetMainTexture(skyPicture);
  Slot<Lighting>().ambientSource = AmbientSource::Sky;
  Bitmap frame(16, 16, {200, 40, 40, 255});
  frame.Paste(Bitmap(8, 8, {255, 255, 255, 255}), 4, 4);
  const Ref<Sprite> sprite = MakeAsset<Sprite>(MakeAsset<Texture>(frame));
  app.Find<Image>("Extras/Picture")->SetSprite(sprite);
  const Ref<Texture> green = MakeAsset<Texture>(Bitmap(16, 16, {40, 200, 40, 255}));
  const Ref<Texture> film = MakeAsset<Texture>(Bitmap(4, 4, {200, 200, 40, 255}));
  const Ref<Material> red = MakeAsset<Material>("Unlit");
  red->SetMainColor({0.9f, 0.1f, 0.1f});
  Settle();

  // Each change shows, unless it is marked as one that need not.
  struct Change {
    const char* kind;
    std::function<void()> make;
    bool shows = true;
  };
  const std::vector<Change> changes{
      {"a camera move", [&] { app.Find("Eye")->SetLocalPosition({0.1f, 1, -4}); }},
      {"a camera setting", [&] { eye->fieldOfView = 50; }},
      {"a light", [&] { app.Find<Light>("Sun")->intensity = 0.6f; }},
      {"a light turned", [&] { app.Find("Sun")->SetLocalEuler({40, 30, 0}); }},
      {"a light probe", [&] { Slot<Lighting>().lightProbes.push_back({{0, 1, 0}, std::vector<float>(27, 0.2f)}); }},
      {"a light probe's light", [&] { Slot<Lighting>().lightProbes[0].coefficients[0] = 0.8f; }},
      {"a texture's mipmaps", [&] { boxPicture->mipmaps = false; }},
      {"a texture's filter", [&] { boxPicture->filterMode = FilterMode::Point; }},
      {"a texture's wrapping", [&] { boxPicture->wrapMode = WrapMode::Clamp; }},
      {"a material", [&] { app.Find<MeshRenderer>("Box")->OwnMaterial()->SetMainColor({0.2f, 0.4f, 0.9f}); }},
      {"a material swapped", [&] { app.Find<MeshRenderer>("Box")->sharedMaterials = {MakeAsset<Material>()}; }},
      {"an object hidden", [&] { app.Find("Floor")->SetActive(false); }},
      {"a label's text", [&] { app.Find<Label>("Screen/Note")->SetText("Downloading"); }},
      {"a slider", [&] { app.Find<Slider>("Screen/Level")->SetValue(0.7f); }},
      {"a new picture", [&] { app.Find<RawImage>("Screen/Film")->SetTexture(film); }},
      {"a finish's exposure", [&] { finish->exposure = 1; }},
      {"a finish's setting", [&] { finish->saturation = 0; }},
      {"a probe's intensity", [&] { app.Find<ReflectionProbe>("Probe")->intensity = 0; }},
      {"a probe's size", [&] { app.Find<ReflectionProbe>("Probe")->size = Vec3(0.1f); }},
      {"the sky's picture", [&] { skyPicture->SetPixels(Bitmap(4, 2, {250, 200, 20, 255})); }},
      {"a mask's own graphic", [&] { app.Find<Mask>("Extras/Clip")->showGraphic = false; }},
      {"a graphic's material", [&] { app.Find<Image>("Extras/Skin")->material = red; }},
      {"a sprite's frame", [&] { sprite->border = Vec4(4); }},
      {"a sprite's picture", [&] { sprite->texture = green; }},
      {"a board's layer", [&] { app.Find("Board")->layer = 5; }},
      {"an interface's scale", [&] { app.Find<CanvasScaler>("Extras")->scaleFactor = 1.5f; }},
      {"a value for every shader", [&] { SetGlobalShaderValue("_Spare", 1.0f); }, false},
      {"the screen's size", [&] { Slot<Screen>().SetSize({200, 90}); }},
  };
  for (const auto& [kind, change, shows] : changes) {
    const Bitmap before = ScreenTarget().ReadPixels();
    change();
    EXPECT_EQ(Frames(3), "#..") << kind;
    if (shows) EXPECT_FALSE(std::ranges::equal(before.Pixels(), ScreenTarget().ReadPixels().Pixels())) << kind;
  }

  // A mesh added for a single frame is drawn in it, and the next frame draws it away.
  int framesToAdd = 1;
  const Object adder;
  App().At(Phase::Animation).Add(&adder, [&] {
    if (framesToAdd-- > 0) {
      app.Find<Camera>("Eye")->DrawMesh(PrimitiveMesh(Primitive::Sphere), Mat4(1), MakeAsset<Material>(), 0);
    }
  });
  EXPECT_EQ(Frames(3), "##.");
}

TEST_F(DrawingOnDemand, SettingWhatIsThereAlreadyDrawsNothing) {
  app.Find("Eye")->SetLocalPosition(app.Find("Eye")->LocalPosition());
  app.Find<Label>("Screen/Note")->SetText("Ready");
  app.Find<Slider>("Screen/Level")->SetValue(0);
  app.Find("Floor")->layer = 0;
  const Ref<Material> box = app.Find<MeshRenderer>("Box")->SharedMaterial();
  box->SetMainColor(box->MainColor());
  EXPECT_EQ(Frames(3), "...");
}

TEST_F(DrawingOnDemand, APointerDrawsOnlyTheFramesInWhichAHoverLookChanges) {
  TestUser user(app);
  const Vec2 button = user.Locate("Go");
  // Over the label, which takes no pointers, beside the button.
  const Vec2 label(40, button.y);
  Settle();
  const auto moveTo = [&](Vec2 position) {
    Input().Post(MouseMoved{position});
    return Frames(1);
  };
  std::string frames;
  for (const Vec2& over : {label, label + Vec2(3, 1), Vec2(80, 45), Vec2(81, 47), Vec2(20, 40)}) frames += moveTo(over);
  EXPECT_EQ(frames, ".....") << "moves over nothing that reacts";

  const Bitmap before = ScreenTarget().ReadPixels();
  frames = moveTo(button);
  for (int i = 1; i <= 6; ++i) frames += moveTo(button + Vec2(i % 3, 1));
  EXPECT_THAT(frames, testing::MatchesRegex("#{2,4}\\.{3,5}")) << "moves onto a button and over it";
  // Only the part of the picture that changed was drawn again, and it is as if the whole had been.
  const auto differing = [](const Bitmap& one, const Bitmap& other) {
    if (one.Pixels().size() != other.Pixels().size()) return one.Pixels().size();
    std::size_t count = 0;
    for (std::size_t i = 0; i < one.Pixels().size(); ++i) count += one.Pixels()[i] != other.Pixels()[i];
    return count;
  };
  const Bitmap hovered = ScreenTarget().ReadPixels();
  EXPECT_GT(differing(hovered, before), 100u);
  EXPECT_EQ(differing(hovered, Screenshot()), 0u);
}

TEST_F(DrawingOnDemand, AHoverLookIsDrawnOverWhatTheCamerasDrawLastNotOverAnOlderPicture) {
  TestUser user(app);
  const Vec2 button = user.Locate("Go");
  const auto moveTo = [&](Vec2 position) {
    Input().Post(MouseMoved{position});
    return Frames(10);
  };
  moveTo(button);
  const Ref<Camera> eye = app.Find<Camera>("Eye");
  eye->clearMode = ClearMode::SolidColor;
  eye->backgroundColor = {0.8f, 0.1f, 0.1f};
  EXPECT_EQ(Frames(2), "#.");
  EXPECT_THAT(moveTo({40, button.y}), testing::StartsWith("#"));
  const Bitmap left = ScreenTarget().ReadPixels();
  EXPECT_TRUE(std::ranges::equal(left.Pixels(), Screenshot().Pixels()));
}

TEST_F(DrawingOnDemand, ABlinkingCaretDrawsItsOwnPlaceAgainNotTheScene) {
  app.Load(R"([{"name": "Form", "components": {"Canvas": {}}, "children": [
    {"name": "Entry", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [80, 20]}, "Image": {},
       "InputField": {"textLabel": "./Text"}}, "children": [
      {"name": "Text", "components": {"Rectangle": {}, "Label": "ab"}}]}]}])");
  TestUser(app).Click("Entry");
  Settle();
  const Bitmap clicked = ScreenTarget().ReadPixels();  // The caret is lit for half a blink after the click.
  int sceneDrawn = 0;
  const Object counter;
  app.Find<Camera>("Eye")->aboutToRender.Add(&counter, [&] { ++sceneDrawn; });
  Bitmap lit, unlit;
  std::string frames;
  for (int i = 0; i < 130; ++i) {
    frames += Frames(1);
    if (frames.back() == '#') (lit.IsEmpty() ? lit : unlit) = ScreenTarget().ReadPixels();
  }
  EXPECT_GE(std::ranges::count(frames, '#'), 4) << frames;
  EXPECT_LE(sceneDrawn, 1) << "the scene is kept from the first blink on";
  EXPECT_FALSE(std::ranges::equal(lit.Pixels(), unlit.Pixels())) << "the caret shows and goes";
  // Left alone for ten seconds, it stays lit and nothing more is drawn.
  Frames(60 * 9);
  EXPECT_EQ(Frames(120), std::string(120, '.'));
  EXPECT_TRUE(std::ranges::equal(clicked.Pixels(), ScreenTarget().ReadPixels().Pixels())) << "the caret is left lit";
  TestUser(app).Type("c");
  EXPECT_THAT(Frames(60), testing::HasSubstr("#")) << "once typed in, the caret blinks again";
}

TEST_F(DrawingOnDemand, WhatTurnsAndMovesOnAnOverlayIsDrawnOverTheKeptScene) {
  // A spinner turning over a panel that slides. The cameras draw the scene again only when these are on a board in
  // the world, or carry something that the cameras draw.
  const auto overlay = [](std::string_view canvas, std::string_view underSpinner) {
    return fmt::format(R"([{{"name": "Wait", {}, "children": [
      {{"name": "Panel", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [60, 30]}}, "Image": {{"color": "#348"}}}},
        "children": [
        {{"name": "Spinner", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [16, 4]}}, "Image": {{}}}},
          "children": [{}]}}]}}]}}])",
                       canvas, underSpinner);
  };
  const std::string_view onOverlay = R"("components": {"Canvas": {}})";
  const std::vector<KeptSceneCase> cases{
      {"on an overlay", overlay(onOverlay, ""), true},
      {"on a board in the world",
       overlay(R"("scale": [0.02, 0.02, 0.02],
         "components": {"Canvas": {"mode": "World"}, "Rectangle": {"size": [160, 90]}})",
               ""),
       false},
      {"with a cube below it", overlay(onOverlay, kSmallCube), false},
  };
  const Object counter;
  int sceneDrawn = 0;
  app.Find<Camera>("Eye")->aboutToRender.Add(&counter, [&] { ++sceneDrawn; });
  float boxTurn = 0;
  for (const auto& [kind, scene, keepsTheScene] : cases) {
    SCOPED_TRACE(kind);
    app.Load(scene);
    Settle();
    const Ref<SceneObject> panel = app.Find("Wait/Panel");
    const Ref<SceneObject> spinner = app.Find("Wait/Panel/Spinner");
    const Bitmap before = ScreenTarget().ReadPixels();
    sceneDrawn = 0;
    std::string frames;
    for (int i = 0; i < 12; ++i) {
      spinner->Rotate(FromAngleAxis(25, kForward), Space::Local);
      if (i % 3 == 0) panel->Get<Rectangle>()->SetAnchoredPosition({i, i / 2});
      frames += Frames(1);
    }
    ExpectEachFrameDrawn(frames, 12, sceneDrawn, keepsTheScene);
    const Bitmap shown = ScreenTarget().ReadPixels();
    EXPECT_FALSE(std::ranges::equal(shown.Pixels(), before.Pixels()));
    ForgetDrawingCaches();
    EXPECT_TRUE(std::ranges::equal(shown.Pixels(), Screenshot().Pixels()));

    // What the cameras draw is drawn again while the spinner turns.
    app.Find("Box")->SetLocalEuler({0, boxTurn += 10, 0});
    spinner->Rotate(FromAngleAxis(25, kForward), Space::Local);
    sceneDrawn = 0;
    EXPECT_EQ(Frames(1), "#");
    EXPECT_EQ(sceneDrawn, 1);
    const Bitmap turned = ScreenTarget().ReadPixels();
    ForgetDrawingCaches();
    EXPECT_TRUE(std::ranges::equal(turned.Pixels(), Screenshot().Pixels()));
    app.Find("Wait")->Destroy();
    Settle();
  }
}

TEST_F(DrawingOnDemand, ItemsMadeOneAFrameOnAnOverlayAreDrawnOverTheKeptScene) {
  // A list that fills in over several frames, as a gallery does, costs the scene one picture; an item that carries
  // what the cameras draw has them draw in every frame, and so does one that goes.
  const Object counter;
  int sceneDrawn = 0;
  app.Find<Camera>("Eye")->aboutToRender.Add(&counter, [&] { ++sceneDrawn; });
  for (const auto& [kind, underItem, keepsTheScene] :
       {KeptSceneCase{"a picture", "", true},
        KeptSceneCase{"a picture with a cube below it", std::string(kSmallCube), false}}) {
    SCOPED_TRACE(kind);
    app.Load(fmt::format(R"([{{"name": "List", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Item", "active": false,
        "components": {{"Rectangle": {{"pin": "UpperLeft", "size": [12, 12]}}, "Image": {{"color": "#E44"}}}},
        "children": [{}]}}]}}])",
                         underItem));
    Settle();
    const Ref<SceneObject> item = app.Find("List/Item");
    const Ref<SceneObject> list = app.Find("List");
    std::vector<Ref<SceneObject>> made;
    sceneDrawn = 0;
    std::string frames;
    for (int i = 0; i < 8; ++i) {
      const Ref<SceneObject> copy = Instantiate(item, list);
      copy->Get<Rectangle>()->SetAnchoredPosition({4 + 14 * i, -30});
      copy->SetActive(true);
      made.push_back(copy);
      frames += Frames(1);
    }
    ExpectEachFrameDrawn(frames, 8, sceneDrawn, keepsTheScene);
    const Bitmap shown = ScreenTarget().ReadPixels();
    ForgetDrawingCaches();
    EXPECT_TRUE(std::ranges::equal(shown.Pixels(), Screenshot().Pixels()));

    made.front()->SetActive(false);
    sceneDrawn = 0;
    EXPECT_EQ(Frames(1), "#");
    EXPECT_EQ(sceneDrawn, 1) << "what goes may have been drawn by the cameras";
    const Bitmap left = ScreenTarget().ReadPixels();
    ForgetDrawingCaches();
    EXPECT_TRUE(std::ranges::equal(left.Pixels(), Screenshot().Pixels()));
    list->Destroy();
    Settle();
  }
}

TEST_F(DrawingOnDemand, ATweenIsDrawnInEveryFrameThatItRuns) {
  // A label fades by its own colour, a slider by the opacity of a group over its parts. The fade's first frame shows
  // what was there, which need not be drawn again.
  app.Find("Screen/Level")->Add<CanvasGroup>();
  Settle();
  for (const char* faded : {"Screen/Note", "Screen/Level"}) {
    UiAlphaFade::FadeAlpha(app.Find(faded), 1, 0, 0.1f);
    const std::string frames = Frames(12);
    EXPECT_THAT(frames, testing::MatchesRegex("\\.?#{6,7}\\.{4,6}")) << faded << ": " << frames;
  }
}

TEST_F(DrawingOnDemand, LiveParticlesAreDrawnWhileTimeRunsAndNotWhileItStandsStill) {
  app.Load(R"([{"name": "Spray", "components": {"ParticleSystem": {"rate": 20, "lifetime": 5}}}])");
  app.Step(10);
  ASSERT_GT(app.Find<ParticleSystem>("Spray")->ParticleCount(), 0);
  EXPECT_EQ(Frames(3), "###");
  Clock().timeScale = 0;
  EXPECT_EQ(Frames(3), "...");
  Clock().timeScale = 1;
  EXPECT_EQ(Frames(2), "##");
}

TEST_F(DrawingOnDemand, AWindowOutOfSightDrawsNothingWhileThingsMoveAndIsDrawnOnceSeenAgain) {
  app.Load(R"([{"name": "Spray", "components": {"ParticleSystem": {"rate": 20, "lifetime": 5}}}])");
  app.Step(10);
  ASSERT_EQ(Frames(3), "###");
  Window& window = Slot<Window>();
  window.NoteCovered(true);
  EXPECT_EQ(Frames(3), "...");
  EXPECT_TRUE(DrawScreenIfChanged(true)) << "a counted run draws every frame";
  // A recording of the screen fixes the frames' length, and takes what moves whether or not anyone sees it.
  const int rate = std::exchange(Clock().captureRate, 25);
  EXPECT_EQ(Frames(2), "##");
  Clock().captureRate = rate;
  window.NoteCovered(false);
  EXPECT_EQ(Frames(2), "##");

  // What a still screen showed is lost under the other windows: it is drawn once when it shows again.
  app.Find("Spray")->SetActive(false);
  Settle();
  window.NoteCovered(true);
  EXPECT_EQ(Frames(2), "..");
  window.NoteCovered(false);
  EXPECT_EQ(Frames(3), "#..");

  // A picture asked for meanwhile, as a screenshot at the end of a run, shows what is there now.
  const Bitmap shown = ScreenTarget().ReadPixels();
  window.NoteCovered(true);
  app.Find<Label>("Screen/Note")->SetText("Downloading");
  EXPECT_EQ(Frames(2), "..");
  EXPECT_FALSE(std::ranges::equal(shown.Pixels(), FinishedScreen().ReadPixels().Pixels()));
  window.NoteCovered(false);
}

TEST_F(DrawingOnDemand, APlayingFilmIsDrawnWithEachOfItsPicturesAndAPausedOneIsNot) {
  const std::filesystem::path film = app.Home() / "film.mp4";
  RunFfmpeg(app, {"-f", "lavfi", "-i", "color=c=black:s=32x24:r=10:d=1,format=gray,geq=lum='20*N'", "-c:v", "mpeg4",
                  "-q:v", "2", "-pix_fmt", "yuv420p", film.string()});
  const Ref<VideoPlayer> player = app.Find("Screen/Film")->Add<VideoPlayer>([&](VideoPlayer& added) {
    added.url = film.string();
    added.playOnAwake = false;
  });
  app.Find<RawImage>("Screen/Film")->SetTexture(player->GetTexture());
  player->Prepare();
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared(); }));
  Settle();
  player->Play();
  // Ten pictures a second at sixty frames: drawn when a picture arrives, not in between. The frames come at a screen's
  // pace, as the film's decoder works in real time beside them.
  std::string playing;
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    playing += Frames(1);
  }
  EXPECT_GE(std::ranges::count(playing, '#'), 3) << playing;
  EXPECT_LE(std::ranges::count(playing, '#'), 10) << playing;
  player->Pause();
  Frames(3);
  EXPECT_EQ(Frames(10), "..........");
}

TEST_F(DrawingOnDemand, AFilmsBarMovesOnWithItsPicturesNotInTheFramesBetween) {
  const std::filesystem::path film = app.Home() / "film.mp4";
  RunFfmpeg(app, {"-f", "lavfi", "-i", "color=c=black:s=32x24:r=10:d=2,format=gray,geq=lum='10*N'", "-c:v", "mpeg4",
                  "-q:v", "2", "-pix_fmt", "yuv420p", film.string()});
  app.Load(R"([{"name": "Bar", "components": {"Canvas": {}, "VideoPlayer": {"playOnAwake": false},
                 "VeltoraVideoPlayerUiController": {"player": ".", "slider": "#Seek", "currentTimeText": "#Now"}},
                 "children": [
      {"name": "Seek", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [150, 10]}, "Image": {},
         "Slider": {"fillRect": "./Fill"}}, "children": [
        {"name": "Fill", "components": {"Rectangle": {}, "Image": {"color": "#0A0"}}}]},
      {"name": "Now", "components": {"Rectangle": {"pin": "UpperCenter", "size": [60, 20]}, "Label": ""}}]}])");
  const Ref<VideoPlayer> player = app.Find<VideoPlayer>("Bar");
  player->url = film.string();
  app.Find<RawImage>("Screen/Film")->SetTexture(player->GetTexture());
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPlaying() && player->Time() > 0.2; }));
  // Ten pictures a second at sixty frames, and a slider that shows how far the film has come.
  std::string playing;
  double from = 0;
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    if (i == 0) from = player->Time();
    playing += Frames(1);
  }
  const double pictures = (player->Time() - from) * 10;
  EXPECT_GT(app.Find<Slider>("Bar/Seek")->Value(), 0);
  EXPECT_GE(std::ranges::count(playing, '#'), 2) << playing;
  EXPECT_LE(std::ranges::count(playing, '#'), pictures + 2) << playing;
}

TEST_F(DrawingOnDemand, NewPixelsOnTheOverlaysAloneAreDrawnOverTheKeptSceneAndOnTheSceneRedrawIt) {
  // A film's picture given new pixels in each frame, as a playing film gives them: shown on the overlay, on the box in
  // the scene, or on both.
  struct Case {
    const char* kind;
    bool onOverlay;
    bool onBox;
  };
  const Object counter;
  int sceneDrawn = 0;
  app.Find<Camera>("Eye")->aboutToRender.Add(&counter, [&] { ++sceneDrawn; });
  const Ref<RawImage> image = app.Find<RawImage>("Screen/Film");
  const Ref<Material> box = app.Find<MeshRenderer>("Box")->OwnMaterial();
  for (const auto& [kind, onOverlay, onBox] :
       {Case{"on the overlay", true, false}, Case{"on the box", false, true}, Case{"on both", true, true}}) {
    SCOPED_TRACE(kind);
    const Ref<Texture> film = MakeAsset<Texture>(Bitmap(8, 6, {0, 0, 0, 255}), false);
    if (onOverlay) image->SetTexture(film);
    if (onBox) box->SetMainTexture(film);
    Settle();
    sceneDrawn = 0;
    for (int i = 1; i <= 6; ++i) {
      const Bitmap before = ScreenTarget().ReadPixels();
      const Color shade(i / 6.0f, 0.5f, 1 - i / 6.0f);
      film->SetPixels(Bitmap(8, 6, ToPixel(shade)));
      EXPECT_EQ(Frames(2), "#.") << i;
      const Bitmap shown = ScreenTarget().ReadPixels();
      EXPECT_FALSE(std::ranges::equal(before.Pixels(), shown.Pixels())) << i;
      if (onOverlay) EXPECT_TRUE(Looks(ColorAt(shown, {144, 12}), shade)) << i;
    }
    if (onBox) {
      EXPECT_EQ(sceneDrawn, 6);
    } else {
      EXPECT_LE(sceneDrawn, 1) << "the scene is kept from the second picture on";
    }
    const Bitmap shown = ScreenTarget().ReadPixels();
    ForgetDrawingCaches();
    EXPECT_TRUE(std::ranges::equal(shown.Pixels(), Screenshot().Pixels())) << "as a whole new picture shows it";
    image->SetTexture(nullptr);
    box->SetMainTexture(nullptr);
    Settle();
  }
}

TEST_F(DrawingOnDemand, PicturesMadeOneAFrameForTheOverlayAreDrawnOverTheKeptScene) {
  // Thumbnails as a gallery's items get them: a picture made in the frame that shows it, on a raw image or through a
  // sprite; the box given one redraws the scene.
  const Object counter;
  int sceneDrawn = 0;
  app.Find<Camera>("Eye")->aboutToRender.Add(&counter, [&] { ++sceneDrawn; });
  const Ref<RawImage> film = app.Find<RawImage>("Screen/Film");
  const Ref<Image> level = app.Find<Image>("Screen/Level");
  std::string frames;
  for (int i = 1; i <= 4; ++i) {
    const Color shade(i / 4.0f, 0.5f, 1 - i / 4.0f);
    film->SetTexture(MakeAsset<Texture>(Bitmap(8 + i, 6, ToPixel(shade)), false));
    level->SetSprite(MakeAsset<Sprite>(MakeAsset<Texture>(Bitmap(4, 4 + i, ToPixel(shade)), false)));
    frames += Frames(2);
    const Bitmap shown = ScreenTarget().ReadPixels();
    EXPECT_TRUE(Looks(ColorAt(shown, {144, 12}), shade)) << i;
  }
  EXPECT_EQ(frames, "#.#.#.#.");
  EXPECT_LE(sceneDrawn, 1) << "the scene is kept from the first change on";
  const Bitmap shown = ScreenTarget().ReadPixels();
  ForgetDrawingCaches();
  EXPECT_TRUE(std::ranges::equal(shown.Pixels(), Screenshot().Pixels())) << "as a whole new picture shows it";

  const Bitmap before = ScreenTarget().ReadPixels();
  app.Find<MeshRenderer>("Box")->OwnMaterial()->SetMainTexture(MakeAsset<Texture>(Bitmap(4, 4, {20, 200, 40, 255})));
  sceneDrawn = 0;
  EXPECT_EQ(Frames(2), "#.");
  EXPECT_EQ(sceneDrawn, 1);
  EXPECT_FALSE(std::ranges::equal(before.Pixels(), ScreenTarget().ReadPixels().Pixels()));
}

TEST(DrawingOnDemandOfServices, ADownloadsProgressIsDrawnAsItMovesAndTheNotificationAtRestIsNot) {
  TestApp app;
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  Localization().SetCurrentLanguage("en");
  app.Load(R"([{"template": "@ui/services"}])");
  const Object watcher;
  std::string drawn;
  App().At(Phase::Drawing).Add(&watcher, [&] { drawn += DrawScreenIfChanged() ? '#' : '.'; });
  const auto progress = InfoNotificationSingleton::ShowNotication("Copying", NotificationType::ProgressbarNotification);
  app.StepSeconds(2);
  drawn.clear();
  app.Step(5);
  EXPECT_EQ(drawn, ".....") << "a notification at rest";
  for (const float done : {0.25f, 0.5f}) {
    progress->SetProgress(done);
    drawn.clear();
    app.Step(3);
    EXPECT_EQ(drawn, "#..") << done;
  }
}

TEST(DrawingOnDemandOfAFirstPicture, LeavesItsEdgesToTheNextFrameAndAScreenshotFinished) {
  TestApp app;
  Slot<Screen>().SetSize({64, 64});
  app.Load(R"([{"name": "Eye", "position": [0, 0, -3], "components": {"Camera": {"clearMode": "SolidColor",
                 "backgroundColor": "#000"}}},
               {"name": "Box", "rotation": [0, 0, 20], "components": {"MeshFilter": "@builtin/Quad",
                 "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FFF"}}}}])");
  app.Step();
  // Pixels that are neither the box nor the background lie on a smoothed edge.
  const auto blended = [](const Bitmap& picture) {
    return std::ranges::count_if(picture.Pixels(), [](Pixel pixel) { return pixel.r > 20 && pixel.r < 235; });
  };
  ASSERT_TRUE(DrawScreenIfChanged());
  EXPECT_EQ(blended(ScreenTarget().ReadPixels()), 0);
  EXPECT_GT(blended(FinishedScreen().ReadPixels()), 20);
  ASSERT_TRUE(DrawScreenIfChanged());
  EXPECT_GT(blended(ScreenTarget().ReadPixels()), 20);
  EXPECT_FALSE(DrawScreenIfChanged());
}

TEST(DrawingOnDemandOfCountedRuns, DrawEveryFrame) {
  TestApp app;
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}}])");
  app.Step(3);
  const int before = ScreensDrawn();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(DrawScreenIfChanged(true));
  EXPECT_EQ(ScreensDrawn(), before + 4);
  EXPECT_FALSE(DrawScreenIfChanged());
}

}  // namespace
}  // namespace veltora
