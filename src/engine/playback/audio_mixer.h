#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "engine/core/maths.h"
#include "engine/playback/audio_clip.h"
#include "engine/playback/audio_stream.h"

namespace veltora {

enum class VoiceId : std::uint64_t { None };

struct VoiceSettings {
  Vec2 gain{1, 1};  ///< Left and right, from 0 to 1.
  float pitch = 1;  ///< Speed, from 0 to 8. A stream always plays at 1.
  bool loop = false;
  bool paused = false;
  std::uint64_t group = 0;  ///< The object whose filters hear the voice; 0 for none.
};

/// Hears, and may change, the sound of one object's voices, as stereo frames at the mixer's rate. It is called on
/// the audio thread, so it must neither wait nor allocate; removing it waits until no call to it is running.
class AudioFilter {
 public:
  virtual void FilterAudio(std::span<float> stereo) = 0;

 protected:
  ~AudioFilter() = default;
};

/// A master volume that the mixer glides to.
class AudioMixerSnapshot final : public Asset {
 public:
  float volume = 1;  ///< From 0 to 1.

  /// Moves the mixer to this snapshot over `seconds` of unscaled time.
  void TransitionTo(float seconds);

  static void Describe(TypeBuilder<AudioMixerSnapshot>& type);
};

/// Adds up everything that sounds: `Slot<AudioMixer>()`. Making it opens the sound device. Without one (none is there,
/// it went away, or the run is headless) voices move on silently with the frame clock's unscaled time, and filters are
/// not called; a device that is there again, as headphones plugged back in are, is opened and heard from where the
/// voices are. Once no voice has sounded for `kRestAfter` (all paused, ended or at no volume, or none), the device is
/// closed, so that silence keeps neither the sound thread nor the sound system awake; the frame after a voice sounds
/// again starts opening it once more, on a thread of its own, as a sound system may take a good part of a second to
/// open one, and the voices wait where they are until it is open, so that nothing is lost of what they begin with. A
/// device that is there again is opened on that thread too, while the voices go on silently. Everything but `Mix` is
/// for the main thread. A voice that has ended is ignored.
class AudioMixer final : public Object {
 public:
  static constexpr int kRate = 48000;
  /// Unscaled seconds without a sounding voice after which the device is closed: long enough for what was last heard
  /// to fade out and for filters to hear it end, and for clicks a few seconds apart not to open it each time.
  static constexpr double kRestAfter = 10;

  AudioMixer();
  ~AudioMixer() override;

  bool HasDevice() const { return device_ != 0; }
  /// A device is being opened; the first frame after it is open starts it.
  bool IsOpening() const { return opener_.joinable(); }

  VoiceId Start(std::shared_ptr<const Sound> sound, const VoiceSettings& settings, double seconds = 0);
  /// Plays what arrives in `stream` until it has ended and is empty.
  VoiceId Start(std::shared_ptr<AudioStream> stream, const VoiceSettings& settings);
  void Adjust(VoiceId id, const VoiceSettings& settings);
  void Seek(VoiceId id, double seconds);
  void Stop(VoiceId id);
  /// Seconds into the sound; none once the voice has ended.
  std::optional<double> Position(VoiceId id) const;

  void AddFilter(std::uint64_t group, AudioFilter& filter);
  /// Once it returns, `filter` is not called again. Removing an absent filter is harmless.
  void RemoveFilter(AudioFilter& filter);

  /// Glides the master volume to `snapshot`'s.
  void TransitionTo(const AudioMixerSnapshot& snapshot, float seconds);
  float Volume() const;

  /// Fills `output` with the next frames at `kRate`, left and right in turn, and moves every voice on. What the device
  /// takes fades clips that pause, go on again or stop over a buffer; this does not.
  void Mix(std::span<float> output);

 private:
  struct Voice {
    std::shared_ptr<const Sound> sound;
    std::shared_ptr<AudioStream> stream;
    VoiceSettings settings;
    Vec2 heardGain;  ///< Glides to the wanted gain over one buffer, since a jump would click.
    double frame = 0;
    /// Stopped while a device plays it: it fades out over its next buffer, then ends.
    bool stopping = false, faded = false;

    bool HasEnded() const;
    /// Neither ended, paused nor turned down to nothing: what the device takes of it may be heard.
    bool Sounds() const { return !settings.paused && settings.gain != Vec2(0) && !HasEnded(); }
    double Seconds() const;
    void MoveTo(double newFrame);
    void Advance(double seconds, bool evenPaused = false);
    Vec2 Sample() const;
    /// Writes the voice's next frames over `block`. With `fade`, a clip that pauses or stops fades out over the
    /// block, and one that goes on again fades in, since a cut in the middle of a wave clicks.
    void Render(std::span<float> block, bool fade);
  };

  static void FillDeviceBuffer(void* mixer, std::uint8_t* buffer, int size);
  void Mix(std::span<float> output, bool fade);
  /// Why a device is opened on the opening thread: for a voice after silence, or as one that is there again.
  enum class OpenFor { Sound, Return };

  void OpenDevice();
  bool StartDevice();
  std::uint32_t OpenDeviceNow();
  void BeginOpening(OpenFor why);
  void TakeOpenedDevice();
  void LookForDevice();
  void RestWhileQuiet();
  void BeginFrame();
  void MixChunk(std::span<float> output, bool fade);
  VoiceId Add(Voice voice);

  mutable std::mutex mutex_;
  /// The audio thread never adds or removes a voice or a filter, so it neither allocates nor frees.
  std::map<VoiceId, Voice> voices_;
  std::vector<std::pair<std::uint64_t, AudioFilter*>> filters_;
  std::vector<float> voiceBlock_, groupBlock_;
  float volume_ = 1, heardVolume_ = 1;
  struct Glide {
    float from = 1, to = 1, seconds = 0, elapsed = 0;
  } glide_;
  std::uint64_t lastId_ = 0;
  std::uint32_t device_ = 0;
  std::thread opener_;
  OpenFor openingFor_ = OpenFor::Sound;
  /// Written by the opening thread before `opened_`.
  std::uint32_t openedDevice_ = 0;
  std::string openFailure_;
  std::atomic<bool> opened_ = false;
  /// The sound system is started, and a device is looked for again while there is none.
  bool soundStarted_ = false;
  double nextLook_ = 0;  ///< Unscaled seconds.
  double lookEvery_ = 1;
  /// The device was closed because nothing sounded, not because it went away.
  bool resting_ = false;
  /// Unscaled seconds since when no voice has sounded while the device was open; none while one sounds, and none
  /// from a voice's start or going on again to the next frame's look.
  std::optional<double> quietSince_;
};

}  // namespace veltora
