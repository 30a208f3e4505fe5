// A scene file of the content, loaded in place of the last one and run for a few frames. The sample's installation
// lies beneath, so that the scene's templates and assets are found. First it is looked through as a product's scene
// is before it opens, for the template that takes the loading panel away.
#include "engine/content/content_library.h"
#include "engine/content/scene_files.h"
#include "engine/scene/scenes.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(scene) {
  static TestApp& app = []() -> TestApp& {
    TestApp& started = fuzz::StartedApp();
    started.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    return started;
  }();
  app.Write("input.scene.json", text);
  fuzz::Refusing([&] {
    if (const auto scene = Content().FindScene("input")) PlacesTemplate(*scene, "hide_loading");
  });
  fuzz::Refusing([&] { Scenes().Load("input", LoadMode::Single); });
  app.Step(2);
}
