// A bundle: a zip file of content that a publisher serves. It is read whole, then loaded, its first scene shown for
// a frame, and unloaded with all that it brought.
#include "engine/content/bundle.h"
#include "engine/content/files/content_files.h"
#include "engine/scene/scenes.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(bundle) {
  TestApp& app = fuzz::StartedApp();
  const Path file = fuzz::InputFile("input.zip", text);
  fuzz::Refusing([&] {
    const auto files = ContentFiles::OfArchive(file);
    for (const std::string& path : files->Paths()) fuzz::Refusing([&] { files->Read(path); });
  });
  fuzz::Refusing([&] {
    const Ref<Bundle> bundle = Bundle::Load(file);
    if (const auto names = bundle->SceneNames(); !names.empty()) {
      fuzz::Refusing([&] { Scenes().Load(names.front(), LoadMode::Additive); });
      app.Step();
      if (const Ref<Scene> scene = Scenes().Find(names.front())) {
        const SceneRequest unloading = Scenes().Unload(scene);
        if (!app.StepUntil([&] { return unloading.IsDone(); })) throw Error("A scene of a bundle never unloads");
      }
    }
    bundle->Unload(true);
  });
}
