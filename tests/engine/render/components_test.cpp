/*
 * Checks the drawing components by their results: scenes written as JSON are loaded into a
 * TestApp, drawn into small bitmaps and judged by a few pixels, or by the bounds, points and
 * meshes the components report. Pixel rows count upwards, so a larger y is higher in the scene.
 * The Program tests mostly start the built veltora binary through a shell and judge its exit
 * status and output. The driver cache and display density functions are called directly with
 * made-up measurements.
 */
#include <gmock/gmock.h>

#include "engine/content/resources.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/components/terrain.h"
#include "engine/render/gpu/gpu_handle.h"
#include "engine/render/lighting/lighting.h"
#include "engine/render/screen/screen.h"
#include "engine/render/screen/window.h"
#include "engine/scene/scene_object.h"
#include "engine/system/process.h"
#include "support/kept_environment.h"
#include "support/pixels.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"

namespace veltora {
namespace {

constexpr Color kRed{1, 0, 0};
constexpr Color kBlue{0, 0, 1};

// GoogleTest builds a new fixture for each test, so a test may change masks, materials or objects
// without putting them back. Only Lower names a layer, 9, which lets a culling mask single it out.
class SceneDrawing : public testing::Test {
 protected:
  SceneDrawing() {
    app.Load(R"({"assets": {"red": {"type": "Material", "shader": "Unlit", "color": "#F00"}}, "objects": [
      {"name": "Camera", "position": [0, 0, -3], "components": {"Camera": {"orthographic": true, "orthographicSize": 1, "backgroundColor": "#00F"}}},
      {"name": "Upper", "position": [0, 0.5, 0], "components": {"MeshFilter": "@builtin/Quad", "MeshRenderer": {"material": "@#red"}}},
      {"name": "Lower", "position": [0, -0.5, 0], "layer": 9, "components": {"MeshFilter": "@builtin/Quad", "MeshRenderer": {"material": "@#red"}}}]})");
  }

  // An orthographic size of 1 shows y from -1 to 1 over 64 rows, 32 to a unit. Row 48 is therefore
  // y = (48 - 32) / 32 = 0.5, the middle of Upper, and row 16 is y = -0.5, the middle of Lower.
  void ExpectUpperAndLower(Color upper, Color lower) {
    const Bitmap picture = app.Find<Camera>("Camera")->RenderToBitmap({64, 64});
    EXPECT_TRUE(Looks(ColorAt(picture, {32, 48}), upper));
    EXPECT_TRUE(Looks(ColorAt(picture, {32, 16}), lower));
  }

  TestApp app;
};

TEST_F(SceneDrawing, ACullingMaskHidesALayerEvenFromADisabledCamera) {
  ExpectUpperAndLower(kRed, kRed);
  // Clearing bit 9 drops Lower's layer and keeps the others, so the blue background shows in its
  // place.
  app.Find<Camera>("Camera")->cullingMask = ~(1 << 9);
  app.Find<Camera>("Camera")->SetEnabled(false);
  ExpectUpperAndLower(kRed, kBlue);
}

TEST_F(SceneDrawing, ARenderersOwnMaterialIsCopiedOnceAndLeavesTheAssetAlone) {
  const Ref<MeshRenderer> lower = app.Find<MeshRenderer>("Lower");
  // The first OwnMaterial call parts Lower from the shared red asset, and later calls must return
  // that same copy. Upper still uses the asset, so its staying red proves that the asset was not
  // written to.
  lower->OwnMaterial()->SetMainColor(kWhite);
  EXPECT_EQ(lower->OwnMaterial(), lower->OwnMaterial());
  ExpectUpperAndLower(kRed, kWhite);
}

TEST_F(SceneDrawing, ARepaintReachesTheOwnCopiesAndKeepsTheirFade) {
  const Ref<MeshRenderer> lower = app.Find<MeshRenderer>("Lower");
  const Ref<Material> shared = lower->SharedMaterial();
  {
    // The inner block lets go of this reference before Lower is destroyed; held longer, it could
    // keep the copy alive and among the instances.
    const Ref<Material> own = lower->OwnMaterial();
    own->SetMainColor(own->MainColor().WithAlpha(0.5f));
    shared->Repaint(kWhite);
    EXPECT_EQ(own->MainColor(), kWhite.WithAlpha(0.5f));
    EXPECT_EQ(shared->Instances().size(), 1u);
  }
  app.Find("Lower")->Destroy();  // and its copy with it
  app.Step(2);
  EXPECT_THAT(shared->Instances(), testing::IsEmpty());
}

TEST(CameraDrawing, AViewThatOpensAndClosesAgainAndAgainHoldsNoMoreOfTheDriversObjects) {
  TestApp app;
  Slot<Screen>().SetSize({64, 64});
  // A box hidden behind a wall, whose test each frame asks the driver about.
  const auto openAndClose = [&] {
    app.Load(R"([{"name": "Eye", "position": [0, 0, -3], "components": {"Camera": {}}},
      {"name": "Wall", "scale": [4, 4, 0.1], "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": {}}}},
      {"name": "Behind", "position": [0, 0, 2], "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": {}}}}])");
    for (int frame = 0; frame < 6; ++frame) {
      app.Step();
      // Nothing in this scene moves, and a plain DrawScreenIfChanged() gives no picture for an
      // unchanged screen. With true, six frames in a row must be drawn.
      EXPECT_TRUE(DrawScreenIfChanged(true));
    }
    for (const char* name : {"Eye", "Wall", "Behind"}) app.Find(name)->Destroy();
    app.Step();
    DrawScreenIfChanged(true);
    return GpuHandle::LiveCount();
  };
  // The first round may create objects that are kept from then on, so its count is the baseline,
  // not zero. Rounds 2 to 4 must match it exactly.
  const int first = openAndClose();
  for (int again = 0; again < 3; ++again) EXPECT_EQ(openAndClose(), first) << "after " << again + 2;
}

TEST(Terrains, AHeightPictureShapesTheGroundWhichFacesUpAndTakesItsPlaceInTheLightmap) {
  TestApp app;
  Bitmap heights(3, 2, {255, 255, 255, 255});
  for (const auto& [column, value] : {std::pair{0, 0}, {1, 102}, {2, 255}})
    heights.At(column, 0) = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value),
                             static_cast<std::uint8_t>(value), 255};
  const Ref<Terrain> hill = SceneObject::Create("Hill")->Add<Terrain>();
  hill->heightmap = MakeAsset<Texture>(heights);
  hill->size = {4, 2, 1};
  hill->NotifyFieldsChanged();
  // One vertex is made per pixel, row by row: 3 x 2 = 6. A pixel's height is its share of size.y,
  // so column 1 of row 0 stands at 102 / 255 * 2 = 0.8. Row 1 was left at 255, so the last vertex
  // is the far corner at the full size.
  const MeshData& hillData = hill->HeightField()->Data();
  ASSERT_EQ(hillData.positions.size(), 6u);
  EXPECT_EQ(hillData.positions[0], Vec3(0, 0, 0));
  EXPECT_NEAR(hillData.positions[1].y, 0.8f, 1e-4f);
  EXPECT_EQ(hillData.positions[5], Vec3(4, 2, 1));
  for (const Vec3& normal : hillData.normals) EXPECT_GT(normal.y, 0.3f);
  // The same picture given other pixels shapes the ground anew.
  heights.At(0, 0) = {255, 255, 255, 255};
  // There is no NotifyFieldsChanged here: HeightField has to notice by itself that the pixels
  // changed.
  hill->heightmap->SetPixels(heights);
  EXPECT_EQ(hill->HeightField()->Data().positions[0], Vec3(0, 2, 0));
  hill->heightmap = MakeAsset<Texture>(Bitmap(1000, 10));
  hill->NotifyFieldsChanged();
  // The side of 1000 pixels is cut down to the greatest number of vertices allowed, while the 10
  // rows stay as they are.
  EXPECT_EQ(hill->HeightField()->Data().positions.size(), std::size_t{Terrain::kMostVerticesAlongASide} * 10);

  // Flat and seen from above, it shows the part of the lightmap that its scale and offset choose.
  app.Load(R"([{"name": "Camera", "position": [0, 3, 0], "rotation": [90, 0, 0],
      "components": {"Camera": {"orthographic": true, "orthographicSize": 1, "backgroundColor": "#00F"}}},
    {"name": "Lawn", "position": [-1, 0, -1],
      "components": {"Terrain": {"size": [2, 0, 2], "lightmapIndex": 0, "material": {"color": "#FFF"}}}}])");
  Lighting& lighting = Slot<Lighting>();
  lighting.ambientSource = AmbientSource::Color;
  lighting.ambientColor = kBlack;
  Bitmap lightmap(4, 1, {170, 0, 0, 255});
  for (int column : {2, 3}) lightmap.At(column, 0) = {0, 170, 0, 255};
  lighting.lightmaps = {{MakeAsset<Texture>(lightmap)}};
  const Ref<Terrain> lawn = app.Find<Terrain>("Lawn");
  // The bitmap's middle looks down on the lawn's middle, at 0.5 of its width. Scaled by 0.5 that
  // is 0.25, to which the offset adds 0 or 0.5: 0.25 falls among the red columns 0 and 1, 0.75
  // among the green columns 2 and 3.
  for (const auto& [offset, seen] : {std::pair{0.0f, kRed}, {0.5f, Color(0, 1, 0)}}) {
    lawn->lightmapScaleOffset = {0.5f, 1, offset, 0};
    const Bitmap picture = app.Find<Camera>("Camera")->RenderToBitmap({64, 64});
    EXPECT_TRUE(Looks(ColorAt(picture, {32, 32}), seen, 0.25f)) << offset;
  }
}

TEST(WorldBounds, HoldWhatTheShownRenderersDrawAndNothingElse) {
  TestApp app;
  app.Load(R"([{"name": "Model", "position": [10, 0, 0], "children": [
      {"name": "Big", "scale": [4, 2, 1], "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}},
      {"name": "Off", "position": [0, 50, 0], "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"enabled": false}}},
      {"name": "Hidden", "active": false, "position": [0, -50, 0], "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}},
      {"name": "Unfilled", "position": [-30, 0, 0], "components": {"MeshRenderer": {}}}]},
    {"name": "Empty"}])");
  // Only Big counts: scaled to 4 x 2 x 1 about x = 10, it spans x from 8 to 12. Off is disabled,
  // Hidden is inactive and Unfilled has no mesh; taking one of them in would stretch the box
  // towards y = 50, y = -50 or x = -20.
  const std::optional<Bounds> bounds = WorldBoundsOf(*app.Find("Model"));
  ASSERT_TRUE(bounds);
  EXPECT_LT(glm::distance(bounds->Min(), Vec3(8, -1, -0.5f)), 1e-4f);
  EXPECT_LT(glm::distance(bounds->Max(), Vec3(12, 1, 0.5f)), 1e-4f);
  EXPECT_FALSE(WorldBoundsOf(*app.Find("Empty")));
}

TEST(Morphing, AMeshPutInPlaceOfAnotherIsShownAtItsOwnPlaceAndWeights) {
  TestApp app;
  // Two meshes as alike as can be, each at its first revision: one stands at x = 0, the other at x = 5.
  const auto sheet = [](float x) {
    MeshData data;
    data.positions = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
    data.subMeshes = {{0, 1, 2}};
    data.morphTargets = {{.name = "Lift", .positions = std::vector(3, Vec3(0, 1, 0))}};
    // This starting weight belongs to the mesh and is not set on the renderer, which must take it
    // over to lift the sheet from y = 0 to y = 1.
    data.morphWeights = {1};
    return MakeAsset<Mesh>(std::move(data));
  };
  const Ref<DeformedMeshRenderer> renderer = SceneObject::Create("Sheet")->Add<DeformedMeshRenderer>();
  // The same renderer gets both meshes, which agree in vertex count, targets and revision. Bounds
  // kept from the first would give x = 0 where 5 is due.
  for (const float x : {0.0f, 5.0f}) {
    renderer->mesh = sheet(x);
    const Bounds bounds = renderer->WorldBounds();
    EXPECT_LT(glm::distance(bounds.Min(), Vec3(x, 1, 0)), 1e-4f) << x;
  }
}

TEST(CameraCentre, SlidesThePictureAndItsPointsAndRaysAlike) {
  for (const char* kind : {R"("fieldOfView": 40)", R"("orthographic": true, "orthographicSize": 1)"}) {
    TestApp app;
    app.Load(fmt::format(R"([
      {{"name": "Camera", "position": [0, 0, -3], "components": {{"Camera": {{{}, "viewCentre": [0.75, 0.5], "backgroundColor": "#00F"}}}}}},
      {{"name": "Dot", "scale": [0.1, 0.1, 1], "components": {{"MeshFilter": "@builtin/Quad", "MeshRenderer": {{"material": {{"shader": "Unlit", "color": "#F00"}}}}}}}}])",
                         kind));
    const Ref<Camera> camera = app.Find<Camera>("Camera");
    Slot<Screen>().SetSize({200, 100});
    // viewCentre is a share of the screen: 0.75 of 200 and 0.5 of 100 put the world origin,
    // straight ahead of the camera, at (150, 50) instead of (100, 50).
    const Vec3 seen = camera->WorldToScreenPoint({});
    EXPECT_LT(glm::distance(Vec2(seen), Vec2(150, 50)), 0.01f) << kind;
    const Ray ray = camera->ScreenPointToRay({150, 50});
    EXPECT_LT(glm::length(glm::cross(ray.direction, -ray.origin)), 1e-4f) << kind;  // passes through the dot
    EXPECT_LT(glm::distance(Vec2(camera->WorldToScreenPoint(camera->ScreenToWorldPoint({20, 70, 2}))), Vec2(20, 70)),
              0.01f);
    const Bitmap picture = camera->RenderToBitmap({200, 100});
    EXPECT_TRUE(Looks(ColorAt(picture, {150, 50}), kRed)) << kind;
    EXPECT_TRUE(Looks(ColorAt(picture, {100, 50}), kBlue)) << kind;
  }
}

TEST(ModelImport, EveryOutsideModelLoadsOrIsRefusedByName) {
  const Path models = "/usr/share/assimp/models/glTF2";
  TestApp app;
  app.Open(models);
  int loaded = 0;
  int refused = 0;
  for (const auto& file : std::filesystem::recursive_directory_iterator(models)) {
    if (file.path().extension() != ".gltf" && file.path().extension() != ".glb") continue;
    try {
      // A null result counts neither as loaded nor as refused.
      loaded += LoadContent<SceneObject>("@" + file.path().lexically_relative(models).string()) != nullptr;
    } catch (const Error& error) {
      ++refused;
      EXPECT_THAT(error.what(), testing::HasSubstr(file.path().filename().string()));
    }
  }
  app.log.TakeErrors();
  // These are lower limits, as the installed set of models may differ; they also keep the test
  // from passing when there is hardly anything to load.
  EXPECT_GT(loaded, 20);
  EXPECT_GT(refused, 3);
}

TEST(Program, SaysSoWhenItCannotDraw) {
  TestApp app;
  // No display for a window; a driver without OpenGL ES 3.0 for a run without one, which would otherwise wait for
  // its frames for ever.
  for (const char* run : {R"(SDL_VIDEODRIVER=dummy "$0" "$1" --home "$2" --frames 1 2>&1)",
                          R"(MESA_GLES_VERSION_OVERRIDE=2.0 "$0" "$1" --home "$2" --headless --frames 1 2>&1)"}) {
    // After the script, sh -c takes the words that follow as $0, $1 and $2: the program, the
    // content folder and the home folder. The script folds standard error into the output that is
    // piped back.
    Process program({"sh", "-c", run,
                     // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joins the build folder and the program name
                     VELTORA_BUILD_DIR "/bin/veltora", VELTORA_SOURCE_DIR "/docs/examples/model", app.Home()},
                    {.pipeOutput = true});
    ASSERT_TRUE(app.StepUntil([&] { return program.Poll().has_value(); })) << run;
    EXPECT_EQ(program.Poll(), EXIT_FAILURE) << run;
    // The error has to be the last line of the output, so nothing may be printed after it.
    EXPECT_THAT(program.Output(), testing::ContainsRegex("error: [^\n]*OpenGL[^\n]*\n$")) << run;
    EXPECT_LE(std::ranges::count(program.Output(), '\n'), 20) << program.Output();
  }
}

TEST(Program, ACountedRunStoppedBeforeItsFramesFailsAndWritesNoPicture) {
  TestApp app;
  const Path content = app.Home() / "content", picture = app.Home() / "picture.png";
  WriteFile(content / "application.json", R"({"name": "Still", "scenes": ["view"]})");
  WriteFile(content / "view.scene.json", R"([{"name": "Camera", "components": {"Camera": {}}}])");
  // More frames than it could draw before the test stops it, as Ctrl-C or the system would.
  Process program({"sh", "-c", R"(exec "$0" "$@" 2>&1)", VELTORA_BUILD_DIR "/bin/veltora", content.string(), "--home",
                   app.Home().string(), "--headless", "--size", "64x64", "--frames", "1000000000", "--screenshot",
                   picture.string()},
                  {.pipeOutput = true});
  // It says something once it has started, by when it takes the signal as a request to stop.
  ASSERT_TRUE(app.StepUntil([&] { return program.Poll() || !program.Output().empty(); }));
  // The script used exec, so the program has taken the shell's place and the signal reaches it
  // directly instead of ending only the shell.
  program.Terminate();
  ASSERT_TRUE(app.StepUntil([&] { return program.Poll().has_value(); }));
  EXPECT_EQ(program.Poll(), EXIT_FAILURE) << program.Output();
  EXPECT_THAT(program.Output(), testing::HasSubstr("of its 1000000000 frames, so no screenshot was taken"));
  EXPECT_FALSE(FileExists(picture));
}

TEST(Program, TurnsTheDriversShaderCacheOffWhereItsDiskIsFull) {
  const KeptEnvironment kept{"MESA_SHADER_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR", "XDG_CACHE_HOME"};
  const auto disabled = [] {
    const char* value = std::getenv("MESA_SHADER_CACHE_DISABLE");
    return std::string(value ? value : "");
  };
  std::vector<std::filesystem::path> measured;
  const auto room = [&](std::optional<std::uintmax_t> bytes) {
    // The number is copied, since this function outlives the call to room that made it, while the
    // list is shared, so that the folders pile up over the calls.
    return [&measured, bytes](const std::filesystem::path& folder) {
      measured.push_back(folder);
      return bytes;
    };
  };
  setenv("MESA_SHADER_CACHE_DIR", "/shaders", 1);
  setenv("XDG_CACHE_HOME", "/caches", 1);
  // Exactly kDriverCacheRoom is still enough, and room that cannot be told is no reason to turn
  // the cache off. One byte less, further down, is.
  KeepDriverCacheOffAFullDisk(room(kDriverCacheRoom));
  KeepDriverCacheOffAFullDisk(room(std::nullopt));
  EXPECT_EQ(disabled(), "");
  // Without its own folder variable the cache is looked for under XDG_CACHE_HOME, hence /caches as
  // the third folder measured.
  unsetenv("MESA_SHADER_CACHE_DIR");
  KeepDriverCacheOffAFullDisk(room(kDriverCacheRoom - 1));
  EXPECT_EQ(disabled(), "true");
  EXPECT_THAT(measured, testing::ElementsAre("/shaders", "/shaders", "/caches"));
  // What the user asked for stays.
  setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
  // The variable is already set, so no folder is even measured and the list stays at three.
  KeepDriverCacheOffAFullDisk(room(0));
  EXPECT_EQ(disabled(), "false");
  EXPECT_EQ(measured.size(), 3);

  const ScratchFolder folder;
  EXPECT_GT(RoomLeftAt(folder / "not/made/yet").value_or(0), 0);
}

TEST(DisplayDensityTest, AScaledDesktopCountsWhatTheWindowDrawsAlongEachOfItsPoints) {
  struct Case {
    Int2 drawable, points;
    std::optional<Int2> shownOver;
    float pixelsPerPoint;
  };
  const Case cases[] = {
      {{1280, 720}, {1280, 720}, std::nullopt, 1},       // a plain desktop
      {{2560, 1440}, {1280, 720}, std::nullopt, 2},      // a desktop at twice its size
      {{1920, 1080}, {1280, 720}, std::nullopt, 1.5f},   // and at one and a half
      {{2560, 1600}, {1280, 800}, Int2(1280, 800), 2},   // its full screen
      {{2560, 1600}, {2560, 1600}, Int2(1280, 800), 2},  // a full screen at a mode, measured in the mode's pixels
      {{1920, 1200}, {1920, 1200}, Int2(1280, 800), 1.5f},
      {{0, 0}, {1280, 720}, std::nullopt, 1},
      {{1280, 720}, {0, 0}, std::nullopt, 1},
      {{1280, 720}, {1280, 720}, Int2(0, 0), 1}};
  // Where shownOver is given, the drawable is measured against it and not against points: 1920 /
  // 1280 = 1.5, although drawable and points are equal there. A size of zero gives 1 instead of a
  // division by zero.
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(PixelsPerDisplayPoint(c.drawable, c.points, c.shownOver), c.pixelsPerPoint) << c.drawable.x;
  }

  // A display's density counts its points: twice as many pixels drawn along each are twice as dense.
  EXPECT_FLOAT_EQ(DrawnDotsPerInch(100, 1), 100);
  EXPECT_FLOAT_EQ(DrawnDotsPerInch(100, 2), 200);
  EXPECT_FLOAT_EQ(DrawnDotsPerInch(160, 1.5f), 240);
  // Densities out of a believable range, and NaN, are replaced by 96 before the factor is applied:
  // 96 * 2 = 192. A factor of zero or infinity, checked below, counts as 1.
  for (const float nonsense : {0.f, -5.f, 10.f, 5000.f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FLOAT_EQ(DrawnDotsPerInch(nonsense, 1), 96) << nonsense;
    EXPECT_FLOAT_EQ(DrawnDotsPerInch(nonsense, 2), 192) << nonsense;
  }
  EXPECT_FLOAT_EQ(DrawnDotsPerInch(100, 0), 100);
  EXPECT_FLOAT_EQ(DrawnDotsPerInch(100, std::numeric_limits<float>::infinity()), 100);
}

}  // namespace
}  // namespace veltora
