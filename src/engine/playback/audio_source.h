#pragma once

#include "engine/playback/audio_mixer.h"
#include "engine/scene/component.h"

namespace veltora {

/// The ears of the scene. Without an enabled one, the main camera hears.
class AudioListener final : public Component {};

/// Hears, and may change, the sound of the audio sources of its object on the audio thread (see `AudioFilter`), from
/// when it is enabled until it is disabled, so never once it is gone.
class AudioFilterComponent : public Component, public AudioFilter {
 protected:
  void OnEnabled() final;
  void OnDisabled() final;
};

/// Plays a clip, and any number of one-shots over it. It sounds only while active and enabled.
/// A change of its fields is heard from the end of the frame, except that of `clip`, which waits for the next start.
class AudioSource final : public Component {
 public:
  Ref<AudioClip> clip;
  bool playOnEnable = true;
  bool loop = false;
  float volume = 1;        ///< From 0 to 1.
  bool mute = false;       ///< Silences it while it goes on playing.
  float pitch = 1;         ///< Speed, from 0 to 8.
  float spatialBlend = 0;  ///< At 0 it is the same everywhere; at 1 it comes from the object's place.
  float minDistance = 1;   ///< Full volume up to here; beyond, it halves as the distance doubles.

  /// Goes on after `Pause`. Otherwise starts the clip: anew if it is playing, else from `Time()`.
  void Play();
  /// Holds the clip and the one-shots where they are.
  void Pause();
  /// Ends the clip and the one-shots, and rewinds.
  void Stop();
  /// Plays `shot` once, beside whatever is playing, even during a pause.
  void PlayOneShot(const Ref<AudioClip>& shot, float volumeScale = 1);

  /// Whether the clip is playing; one-shots do not count.
  bool IsPlaying() const;
  /// Seconds into the clip; 0 after its end. Set while stopped, it is where the next `Play` starts.
  float Time() const;
  void SetTime(float seconds);

  static void Describe(TypeBuilder<AudioSource>& type);

 private:
  struct OneShot {
    VoiceId voice;
    float volumeScale;
    bool paused = false;
  };

  void OnEnabled() override;
  void OnDisabled() override { Stop(); }
  /// A silent source costs nothing from frame to frame.
  void Watch();
  void Unwatch();

  std::optional<double> ClipPosition() const;
  Vec2 Gain() const;
  void SetPaused(bool paused);
  void UpdateVoices();

  VoiceId voice_ = VoiceId::None;
  std::vector<OneShot> oneShots_;
  float startTime_ = 0;
  bool paused_ = false;
  SubscriptionId watching_ = SubscriptionId::None;
};

}  // namespace veltora
