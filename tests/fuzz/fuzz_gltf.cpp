// A glTF model, written as text or as a binary container, whose other files are missing.
#include "engine/render/models/model_data.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(gltf) {
  fuzz::Refusing(
      [&] { ReadGltf(text, [](std::string_view path) -> std::string { throw Error("No file {}", path); }); });
}
