#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <span>

#include "engine/core/maths.h"
#include "engine/playback/audio_clip.h"

namespace veltora {

enum class VoiceId : std::uint64_t { None };

struct VoiceSettings {
  Vec2 gain{1, 1};  ///< Left and right, from 0 to 1.
  float pitch = 1;  ///< Speed, from 0 to 8.
  bool loop = false;
  bool paused = false;
};

/// Adds up everything that sounds: `Slot<AudioMixer>()`. Making it opens the sound device. Without one (none is there,
/// or the run is headless) voices move on silently with the frame clock's unscaled time.
/// Everything but `Mix` is for the main thread. A voice that has ended is ignored.
class AudioMixer final : public Object {
 public:
  static constexpr int kRate = 48000;

  AudioMixer();
  ~AudioMixer() override;

  bool HasDevice() const { return device_ != 0; }

  VoiceId Start(std::shared_ptr<const Sound> sound, const VoiceSettings& settings, double seconds = 0);
  void Adjust(VoiceId id, const VoiceSettings& settings);
  void Seek(VoiceId id, double seconds);
  void Stop(VoiceId id);
  /// Seconds into the sound; none once the voice has ended.
  std::optional<double> Position(VoiceId id) const;

  /// Fills `output` with the next frames at `kRate`, left and right in turn, and moves every voice on.
  void Mix(std::span<float> output);

 private:
  struct Voice {
    std::shared_ptr<const Sound> sound;
    VoiceSettings settings;
    Vec2 heardGain{};  ///< Glides to the wanted gain over one buffer, since a jump would click.
    double frame = 0;

    bool HasEnded() const { return frame >= static_cast<double>(sound->Frames()); }
    void MoveTo(double newFrame);
    void Advance(double seconds);
    Vec2 Sample() const;
    void AddTo(std::span<float> output);
  };

  void OpenDevice();
  void BeginFrame();

  mutable std::mutex mutex_;
  /// The audio thread never adds or removes a voice, so it neither allocates nor frees.
  std::map<VoiceId, Voice> voices_;
  std::uint64_t lastId_ = 0;
  std::uint32_t device_ = 0;
};

}  // namespace veltora
