// A picture: downloaded for the catalogue and the caches, or carried by content and models. The bounds are small so
// that the fuzzer meets the refusal of oversized pictures quickly.
#include "engine/formats/image.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(image) {
  fuzz::Refusing([&] {
    const Bitmap bitmap = DecodeImage(text, 1 << 20);
    Scaled(bitmap, 7, 5);
  });
}
