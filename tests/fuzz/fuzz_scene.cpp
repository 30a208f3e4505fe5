// A scene file of the content, loaded in place of the last one and run for a few frames. The sample's installation
// lies beneath, so that the scene's templates and assets are found.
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
  fuzz::Refusing([&] { Scenes().Load("input", LoadMode::Single); });
  app.Step(2);
}
