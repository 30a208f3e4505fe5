#pragma once

#include "engine/playback/audio_clip.h"

namespace veltora {

/// Decodes a whole sound file of a kind the film decoder reads (Ogg, MP3, FLAC and the like), loading the decoding
/// libraries on first use. More than two channels are folded into two. Throws for anything else. Any thread.
std::shared_ptr<const Sound> DecodeSound(std::string_view bytes);

}  // namespace veltora
