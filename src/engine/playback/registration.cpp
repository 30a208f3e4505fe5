#include "engine/playback/registration.h"

#include "engine/content/importers.h"
#include "engine/core/type_registry.h"
#include "engine/playback/audio_source.h"
#include "engine/playback/full_screen_movie.h"
#include "engine/playback/timeline_director.h"
#include "engine/playback/video_player.h"

namespace veltora {

void RegisterPlayback(TypeRegistry& types) {
  Slot<Importers>().Add<AudioClip>({".wav"}, [](ImportSource source) -> FinishImport {
    return [sound = DecodeWav(source.bytes)] { return ImportedFile{.main = MakeAsset<AudioClip>(sound)}; };
  });
  types.Add<AudioClip, AudioSource, AudioListener, AudioMixerSnapshot, VideoPlayer, Timeline, TimelineDirector>();
  types.Add<FullScreenMovie>();
}

}  // namespace veltora
