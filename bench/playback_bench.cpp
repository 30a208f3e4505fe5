#include <fstream>

#include "engine/playback/audio_mixer.h"
#include "ratio.h"
#include "support/test_app.h"

namespace veltora {
namespace {

constexpr int kCount = 1'000;

/// Sound and film components that stay silent: sources without a clip or not started, players never prepared,
/// directors without a timeline, and otherwise idle objects.
std::string QuietScene(bool withSoundAndFilm) {
  std::string scene = "[";
  for (int i = 0; i < kCount; ++i) {
    scene += withSoundAndFilm ? R"({"name": "Quiet", "components": {"AudioSource": {"playOnEnable": false},
      "VideoPlayer": {"playOnAwake": false}, "TimelineDirector": {}, "ClipPlayer": {}}},)"
                              : R"({"name": "Quiet"},)";
  }
  scene.back() = ']';
  return scene;
}

template <bool kWithSoundAndFilm>
void QuietFrame(benchmark::State& state) {
  TestApp app;
  app.Load(QuietScene(kWithSoundAndFilm));
  app.Step(5);
  for (auto _ : state) app.Step();
}

/// Whether a decoding library is mapped into this process.
bool HasDecodingLibraries() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("libavformat") != std::string::npos || line.find("libavcodec") != std::string::npos) return true;
  }
  return false;
}

/// Counts what a scene that neither sounds nor shows a film has set up for sound and films.
double SetUpForQuietScene() {
  TestApp app;
  app.Load(QuietScene(true));
  app.Step(10);
  return (FindSlot<AudioMixer>() ? 1 : 0) + (HasDecodingLibraries() ? 1 : 0);
}

const Ratio kQuiet("playback/frame with 1,000 silent sources, players and directors : idle objects", 1.2,
                   QuietFrame<true>, QuietFrame<false>);
const Figure kSetUp("playback/sound devices and decoding libraries opened by a silent scene", 0, SetUpForQuietScene);

}  // namespace
}  // namespace veltora
