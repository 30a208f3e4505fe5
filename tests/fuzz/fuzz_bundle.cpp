// A bundle: a zip file of content that a publisher serves, loaded, read whole and unloaded.
#include "engine/content/bundle.h"
#include "engine/content/files/content_files.h"
#include "fuzz_support.h"

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartedApp();
  const Path file = fuzz::InputFile("input.zip", fuzz::Text(data, size));
  fuzz::Refusing([&] {
    const auto files = ContentFiles::OfArchive(file);
    for (const std::string& path : files->Paths()) fuzz::Refusing([&] { files->Read(path); });
  });
  fuzz::Refusing([&] {
    const Ref<Bundle> bundle = Bundle::Load(file);
    bundle->SceneNames();
    bundle->Unload(true);
  });
  return 0;
}
