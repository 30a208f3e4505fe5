// A picture: downloaded for the catalogue and the caches, or carried by content and models. The bounds are small so
// that the fuzzer meets the refusal of oversized pictures quickly.
#include "engine/formats/image.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(image) {
  fuzz::Refusing([&] {
    const std::vector<Bitmap> levels = DecodeImageLevels(text, 1 << 20);
    Scaled(levels.front(), 7, 5);
  });
}
