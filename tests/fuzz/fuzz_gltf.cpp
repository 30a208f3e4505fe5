// A glTF model, written as text or as a binary container, whose other files are missing.
#include "engine/render/models/model_data.h"
#include "fuzz_support.h"

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Refusing([&] {
    ReadGltf(fuzz::Text(data, size), [](std::string_view path) -> std::string { throw Error("No file {}", path); });
  });
  return 0;
}
