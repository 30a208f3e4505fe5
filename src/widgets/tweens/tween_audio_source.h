#pragma once

#include "engine/playback/audio_source.h"
#include "widgets/tweens/tween_base.h"

namespace veltora {

/// Fades the volume of an audio source.
class TweenAudioSource final : public TweenBase {
 public:
  Ref<AudioSource> source;  ///< By default the one on its own object.
  float fromVolume = 0;
  float toVolume = 0;

  float Value() const override;
  void SetValue(float value) override;

  /// Plays the object's tween forward, adding one if need be. A volume between the two ends goes on from where it is.
  static void TweewAudio(const Ref<SceneObject>& object, float fromVolume, float toVolume, float duration);

  static void Describe(TypeBuilder<TweenAudioSource>& type);

 private:
  void Init() override;
};

}  // namespace veltora
