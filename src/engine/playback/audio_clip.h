#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace veltora {

/// Decoded samples. They never change once shared, so the audio thread may read them.
struct Sound {
  int rate = 48000;  ///< Frames a second; above 0.
  bool stereo = false;
  std::vector<float> samples;  ///< From -1 to 1; left and right in turn when stereo.

  std::size_t Frames() const { return samples.size() / (stereo ? 2 : 1); }
  double Seconds() const { return static_cast<double>(Frames()) / rate; }
};

/// More than two channels are folded into two. Throws for anything that is not a WAV file. Any thread.
std::shared_ptr<const Sound> DecodeWav(std::string_view bytes);

/// A sound held whole in memory.
class AudioClip final : public Asset {
 public:
  AudioClip() = default;
  explicit AudioClip(std::shared_ptr<const Sound> sound) : sound_(std::move(sound)) {}

  const std::shared_ptr<const Sound>& GetSound() const { return sound_; }
  /// In seconds.
  float Length() const { return static_cast<float>(sound_->Seconds()); }

 private:
  std::shared_ptr<const Sound> sound_ = std::make_shared<Sound>();
};

}  // namespace veltora
