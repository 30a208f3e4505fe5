#pragma once

#include <atomic>

#include "engine/playback/audio_source.h"

namespace veltora {

/// Splits the sound of its object's audio sources into bands, low to high, and stretches one pair of columns (a top
/// and a bottom one) to each band's level.
class EqualizerAnimator final : public AudioFilterComponent {
 public:
  struct Advanced {
    float cutOffset = 0.003f;
    int Monitor = 0;  ///< From 1: what is heard is replaced by that band. Beyond the bands it is ignored.

    static void Describe(TypeBuilder<Advanced>& type);
  };

  /// A band-pass filter with a peak level. Only its level is read outside the audio thread.
  struct Filter {
    float cut = 0;      ///< Frequency coefficient.
    float bw = 0;       ///< Damping.
    float falloff = 0;  ///< The level's decay for each frame.
    float lpf = 0, bpf = 0;
    std::atomic<float> env = 0;
    float gain = 1;

    Filter() = default;
    Filter(const Filter& other) { *this = other; }
    Filter& operator=(const Filter& other);
    void Process(float x);
    static void Describe(TypeBuilder<Filter>& type);
  };

  float scaleProportion = 0.6f, minimumHeight = 0.2f, maxHeight = 1, speed = 10;
  std::vector<Ref<SceneObject>> topEqualizerColumns, bottomEqualizerColumns;
  Advanced advanced;
  float normalizeGain = 0;  ///< 0 leaves the level as it is.
  float envClipping = 5;    ///< The highest level shown.

  /// The bands, once they are made on the first frame.
  const std::vector<Filter>& Bands() const { return bands_; }

  static void Describe(TypeBuilder<EqualizerAnimator>& type);

 private:
  void OnFrame() override;
  void FilterAudio(std::span<float> stereo) override;
  void MakeBands();

  float env_ = 1;  ///< The input's level, for the normalisation; only the audio thread uses it.
  // The settings as the audio thread sees them, brought up to date each frame.
  std::atomic<int> monitor_ = 0;
  std::atomic<float> normalizeGain_ = 0;
  std::vector<Filter> bands_;
  std::atomic<bool> initialized_ = false;
  bool triedToInitialize_ = false;
};

}  // namespace veltora
