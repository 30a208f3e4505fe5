/*
 * Measures panorama loading in three ways: how long a large picture takes to appear compared with
 * merely decoding and uploading the same file, how many frames its loading holds up, and how many
 * textures pile up once the cache is full. Each measurement starts a load, then steps the app
 * until the loader or the fetch has got far enough. The first two share one large set on disk,
 * written by whichever case asks first; the last writes small cube faces of its own.
 */
#include <chrono>

#include "engine/formats/image.h"
#include "engine/render/assets/fetch_texture.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/components/renderer.h"
#include "engine/scene/background.h"
#include "engine/system/files.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_view.h"
#include "ratio.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"

namespace veltora {
namespace {

/// A sphere set with one 8192 x 4096 picture, written once.
const Path& LargeSet() {
  static const ScratchFolder folder;
  // A function-local static is initialised once, so later callers skip the encoding. The lambda
  // writes into `folder`, which must therefore be declared first; it lives until the program
  // exits, keeping the returned reference valid.
  static const bool written = [] {
    Bitmap picture(8192, 4096);
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        // Integer scaling to 0..255: x = 4096 gives 1044480 / 8191 = 127, and the last column
        // gives 255.
        picture.At(x, y) = {static_cast<std::uint8_t>(x * 255 / 8191), static_cast<std::uint8_t>(y * 255 / 4095), 128,
                            255};
      }
    }
    WriteFile(folder.Root() / "Large" / "Equirectangular.jpg", EncodeJpeg(picture, 85));
    WriteFile(folder.Root() / "Large" / "info.json", "{}");
    return true;
  }();
  (void)written;
  return folder.Root();
}

// Caching is off because every timed pass loads the same set, while the baseline decodes its file
// each time. `PanoramaToFadeIn` finds "Globe" by name, so the two must agree.
constexpr const char* kSphereScene = R"([{"name": "Viewer", "components": {
    "App360LoaderWithSphere": {"source": "Url", "sphereFront": "#Front", "sphereBack": "#Back", "useCache": false}},
  "children": [
    {"name": "Eye", "components": {"Camera": {}}},
    {"name": "Front", "components": {"Sphere360Behaviour": {}}, "children": [{"name": "Globe", "components": {
      "MeshFilter": "@builtin/Sphere", "MeshRenderer": {"material": {"shader": "Panorama/Masked sphere"}}}}]},
    {"name": "Back", "components": {"Sphere360Behaviour": {}}, "children": [{"name": "Globe", "components": {
      "MeshFilter": "@builtin/Sphere", "MeshRenderer": {"material": {"shader": "Panorama/Masked sphere"}}}}]}]}])";

/// From the call to the start of the fade-in, with the picture on the device.
void PanoramaToFadeIn(benchmark::State& state) {
  const std::string set = (LargeSet() / "Large").string();
  TestApp app;
  app.Load(kSphereScene);
  const Ref<App360LoaderWithSphere> loader = app.Find<App360LoaderWithSphere>("Viewer");
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the benchmark library's loop
  for (auto _ : state) {
    loader->Load("");
    loader->Load(set);
    while (loader->FrontView()->Alpha() == 0) app.Step();
    // The baseline's pass also ends by binding its texture, so that call counts on both sides.
    loader->FrontView()->Owner().FindChild("Globe")->Get<MeshRenderer>()->OwnMaterial()->MainTexture()->Bind();
  }
}

void BareDecodeAndUpload(benchmark::State& state) {
  const std::string picture = (LargeSet() / "Large" / "Equirectangular.jpg").string();
  TestApp app;
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the benchmark library's loop
  for (auto _ : state) {
    // Waits by stepping the app, as the measured case does, so both sides advance in whole frames.
    // The result is read only once the fetch is done.
    Task<FetchedTexture> fetch = FetchTexture(picture);
    while (!fetch.IsDone()) app.Step();
    fetch.Result().texture->Bind();
  }
}

/// Frames that took longer than a tenth of a second while the picture was read and decoded.
double HeldUpFrames() {
  const std::string set = (LargeSet() / "Large").string();
  TestApp app;
  app.Load(kSphereScene);
  const Ref<App360LoaderWithSphere> loader = app.Find<App360LoaderWithSphere>("Viewer");
  app.Step(3);
  loader->Load(set);
  int held = 0;
  while (loader->FrontView()->Alpha() == 0) {
    const auto start = std::chrono::steady_clock::now();
    app.Step();
    // Adds one for a step of more than 100 ms: steps of 40, 130 and 90 ms add 1, which already
    // misses the target of 0.
    held += std::chrono::steady_clock::now() - start > std::chrono::milliseconds(100);
  }
  return held;
}

/// Textures alive after ten more sets than the cache holds, less those alive once it was full.
double TexturesGainedWithAFullCache() {
  const ScratchFolder folder;
  for (int set = 0; set < 20; ++set) {
    for (const char* face : {"back", "bottom", "front", "left", "right", "top"}) {
      WriteFile(folder.Root() / std::to_string(set) / (std::string("Cube360_") + face + ".jpg"),
                EncodeJpeg(Bitmap(64, 64, {static_cast<std::uint8_t>(set * 10), 0, 0, 255})));
    }
  }
  TestApp app;
  app.Load(R"([{"name": "Viewer", "components": {"App360Loader": {"source": "Url"}}}])");
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  int full = 0;
  for (int set = 0; set < 20; ++set) {
    loader->Load((folder.Root() / std::to_string(set)).string());
    while (loader->IsLoading()) app.Step();
    app.Step(2);
    // Set 9 is the tenth, and ten more follow. If each of those left one texture behind, the
    // result would be 10; 0 or less meets the target.
    if (set == 9) full = Texture::LiveCount();
  }
  return Texture::LiveCount() - full;
}

const Ratio kFadeIn("media/8192 x 4096 panorama to its fade-in : its bare decode and upload", 1.5, PanoramaToFadeIn,
                    BareDecodeAndUpload);
const Figure kHeldUp("media/frames held up while an 8192 x 4096 panorama decodes", 0, HeldUpFrames);
const Figure kFlat("media/textures gained by ten more panoramas once the cache is full", 0,
                   TexturesGainedWithAFullCache);

}  // namespace
}  // namespace veltora
