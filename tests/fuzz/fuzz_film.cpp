// A film that content carries, played as a player takes it: opened, its first pictures and sound decoded, then again
// from the middle that it tells. Such a file may be cut short, or say nothing or anything of its size and length.
#include <chrono>
#include <thread>

#include "engine/playback/audio_mixer.h"
#include "engine/playback/audio_stream.h"
#include "engine/playback/film_decoder.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(film) {
  const auto sound = std::make_shared<AudioStream>(AudioMixer::kRate / 4);
  FilmDecoder film(fuzz::InputFile("film", text).string(), sound);
  bool seeked = false;
  int pictures = 0;
  // A few seconds at the most, a step at a time.
  for (int step = 0; step < 2000 && !film.GetError(); ++step) {
    sound->Skip(sound->QueuedFrames());
    while (std::optional<FilmDecoder::Picture> picture = film.Next()) {
      ++pictures;
      film.Recycle(std::move(picture->pixels));
    }
    if (film.HasEnded() || film.IsStalled() || pictures >= 3) {
      if (seeked) break;
      const std::optional<FilmDecoder::Facts> facts = film.GetFacts();
      film.Seek(facts ? facts->length / 2 : 0);
      seeked = true;
      pictures = 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
