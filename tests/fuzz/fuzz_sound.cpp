// A sound file that content carries, of a kind other than WAV, read whole.
#include "engine/playback/sound_decoder.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(sound) {
  fuzz::Refusing([&] { DecodeSound(text); });
}
