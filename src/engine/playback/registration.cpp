/*
 * Ties sound files to the decoders that turn them into audio clips, by file ending, and adds this
 * layer's types to the registry.
 */
#include "engine/playback/registration.h"

#include "engine/content/importers.h"
#include "engine/core/type_registry.h"
#include "engine/playback/audio_source.h"
#include "engine/playback/full_screen_movie.h"
#include "engine/playback/sound_decoder.h"
#include "engine/playback/timeline_director.h"
#include "engine/playback/video_player.h"

namespace veltora {

namespace {

/// Decodes on the importing thread.
template <auto Decode>
FinishImport ImportSound(ImportSource source) {
  // The capture decodes as the function object is made; only making the asset waits until it is
  // called.
  return [sound = Decode(source.bytes)] { return ImportedFile{.main = MakeAsset<AudioClip>(sound)}; };
}

}  // namespace

void RegisterPlayback(TypeRegistry& types) {
  Slot<Importers>().Add<AudioClip>({".wav"}, &ImportSound<&DecodeWav>);
  // DecodeSound tells the format from the bytes, not from the ending.
  Slot<Importers>().Add<AudioClip>({".ogg", ".oga", ".opus", ".mp3", ".flac", ".m4a", ".aac"},
                                   &ImportSound<&DecodeSound>);
  types.Add<AudioClip, AudioSource, AudioListener, AudioMixerSnapshot, VideoPlayer, Timeline, TimelineDirector>();
  types.Add<FullScreenMovie>();
}

}  // namespace veltora
