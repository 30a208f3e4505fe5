// A WAV file that content carries, read whole: by the window system's library, or by the film decoder where that
// library refuses it or it holds what only the film decoder reads.
#include "engine/playback/audio_clip.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(wav) {
  fuzz::Refusing([&] { DecodeWav(text); });
}
