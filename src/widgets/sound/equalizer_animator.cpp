/*
 * Runs each stereo frame through a bank of band-pass filters on the audio thread and turns their
 * peak levels into column heights once a frame. OnFrame hands the settings over through atomics,
 * makes the bands once from the column lists, then reads one atomic level for each band.
 * FilterAudio leaves the sound alone until the bands exist; after that the vector must not be
 * resized, because both sides use it without a lock.
 */
#include "widgets/sound/equalizer_animator.h"

#include <algorithm>

#include "engine/core/type_builder.h"

namespace veltora {

void EqualizerAnimator::Advanced::Describe(TypeBuilder<Advanced>& type) {
  type.Fields(FIELD(cutOffset), FIELD(Monitor));
}

// The atomic level rules out the default copy, which the vector of bands needs.
EqualizerAnimator::Filter& EqualizerAnimator::Filter::operator=(const Filter& other) {
  cut = other.cut;
  bw = other.bw;
  falloff = other.falloff;
  lpf = other.lpf;
  bpf = other.bpf;
  env.store(other.env.load(std::memory_order_relaxed), std::memory_order_relaxed);
  gain = other.gain;
  return *this;
}

void EqualizerAnimator::Filter::Describe(TypeBuilder<Filter>& type) {
  type.Fields(FIELD(cut), FIELD(bw), FIELD(falloff), FIELD(gain));
}

void EqualizerAnimator::Filter::Process(float x) {
  // The low-pass takes in the old band-pass value and the band-pass then uses the new low-pass
  // value, so the order of these two lines matters.
  lpf += cut * bpf;
  bpf += cut * (x - lpf - bpf * bw);
  const float power = (gain * bpf) * (gain * bpf);
  const float level = env.load(std::memory_order_relaxed);
  // The level is a squared amplitude: it jumps up at once and, at a falloff of 0.9998, halves in
  // about 3466 frames.
  env.store(power > level ? power : level * falloff, std::memory_order_relaxed);
}

void EqualizerAnimator::Describe(TypeBuilder<EqualizerAnimator>& type) {
  type.Fields(FIELD(scaleProportion), FIELD(minimumHeight), FIELD(maxHeight), FIELD(speed), FIELD(topEqualizerColumns),
              FIELD(bottomEqualizerColumns), FIELD(advanced), FIELD(normalizeGain), FIELD(envClipping));
}

void EqualizerAnimator::MakeBands() {
  // Set before the checks, so a bad setup logs one error instead of one each frame.
  triedToInitialize_ = true;
  if (topEqualizerColumns.size() != bottomEqualizerColumns.size())
    return LogError("{}: Top and Bottom equalizers are not equal!", ObjectPath());
  if (topEqualizerColumns.empty()) return LogError("{}: No equalizer columns assigned", ObjectPath());
  const auto count = static_cast<float>(topEqualizerColumns.size());
  bands_.resize(topEqualizerColumns.size());
  for (std::size_t k = 0; k < bands_.size(); ++k) {
    Filter& band = bands_[k];
    const float share = static_cast<float>(k + 1) / count;
    // With 4 columns and an offset of 0.003 the first cut is 0.015625 + 0.003 = 0.018625 and the
    // last 1.003; cubing crowds the bands towards the low end.
    band.cut = share * share * share + advanced.cutOffset;
    band.bw = 1 / count;
    band.gain = 1 - band.cut - band.bw;
    band.falloff = 0.9998f;
  }
  // Stored last, so the audio thread sees the bands only once they are complete.
  initialized_ = true;
}

void EqualizerAnimator::FilterAudio(std::span<float> stereo) {
  if (!initialized_) return;
  const int monitor = monitor_.load(std::memory_order_relaxed);
  const float normalizeGain = normalizeGain_.load(std::memory_order_relaxed);
  const bool monitors = monitor > 0 && monitor <= std::ssize(bands_);
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    float x = stereo[i] + stereo[i + 1];
    if (normalizeGain > 0) {
      // The level closes 0.3% of its gap each frame; the 0.001 below keeps silence from dividing
      // by zero.
      env_ += (std::abs(x) - env_) * 0.003f;
      x = x * normalizeGain / (env_ + 0.001f);
    }
    for (Filter& band : bands_) band.Process(x);
    if (monitors) stereo[i] = stereo[i + 1] = bands_[monitor - 1].bpf;
  }
}

void EqualizerAnimator::OnFrame() {
  monitor_.store(advanced.Monitor, std::memory_order_relaxed);
  normalizeGain_.store(normalizeGain, std::memory_order_relaxed);
  if (!triedToInitialize_) MakeBands();
  if (!initialized_) return;
  const float follow = Clamp01(speed * Clock().Delta());
  // The lists may have been shortened since the bands were made.
  const std::size_t shown = std::min({bands_.size(), topEqualizerColumns.size(), bottomEqualizerColumns.size()});
  for (std::size_t k = 0; k < shown; ++k) {
    const Ref<SceneObject>& top = topEqualizerColumns[k];
    const Ref<SceneObject>& bottom = bottomEqualizerColumns[k];
    if (!top || !bottom) continue;
    const Vec3 scale = top->LocalScale();
    const float level = Clamp(bands_[k].env.load(std::memory_order_relaxed), 0, envClipping);
    // From height 0.5 towards level 1, with follow 0.2 and proportion 0.6: 0.6 * (0.5 + 0.1) =
    // 0.36, then the limits.
    const float height = Clamp(scaleProportion * (scale.y + (level - scale.y) * follow), minimumHeight, maxHeight);
    top->SetLocalScale({scale.x, height, scale.z});
    bottom->SetLocalScale({scale.x, height, scale.z});
  }
}

}  // namespace veltora
