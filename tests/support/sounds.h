#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/slots.h"
#include "engine/playback/audio_mixer.h"

namespace veltora {

inline double Tone(double hertz, double seconds) { return std::sin(2 * std::numbers::pi * hertz * seconds); }

/// A mono 16-bit WAV file of `level(seconds)`, from -1 to 1.
template <class Level>
std::string WavFile(int rate, double seconds, Level level) {
  const int frames = static_cast<int>(rate * seconds);
  const auto number = [](int value, int size) { return std::string(reinterpret_cast<const char*>(&value), size); };
  std::string file = "RIFF" + number(36 + 2 * frames, 4) + "WAVEfmt " + number(16, 4) + number(1, 2) + number(1, 2);
  file += number(rate, 4) + number(2 * rate, 4) + number(2, 2) + number(16, 2) + "data" + number(2 * frames, 4);
  for (int i = 0; i < frames; ++i) file += number(static_cast<int>(std::lround(32767 * level(1.0 * i / rate))), 2);
  return file;
}

/// The loudest of the levels mixed over the next `seconds`.
inline float Loudest(double seconds) {
  std::vector<float> mixed(2 * static_cast<std::size_t>(seconds * AudioMixer::kRate));
  Slot<AudioMixer>().Mix(mixed);
  float loudest = 0;
  for (const float sample : mixed) loudest = std::max(loudest, std::abs(sample));
  return loudest;
}

}  // namespace veltora
