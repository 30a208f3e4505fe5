#pragma once

#include <vector>

#include "engine/playback/ffmpeg_library.h"

namespace veltora {

/// Converts decoded sound to interleaved samples of one rate and number of channels. A frame whose rate, kind of
/// sample or channels differ from the frame before, as at the join of two links of a chained stream or where a
/// broadcast changes its sound, gets a converter of its own. Folded channels are scaled so that their sum never goes
/// past full scale, the centre 3 dB below the fronts.
class SoundConverter {
 public:
  SoundConverter(const FfmpegLibrary& av, int rate, int channels) : av_(av), rate_(rate), channels_(channels) {}
  SoundConverter(const SoundConverter&) = delete;
  SoundConverter& operator=(const SoundConverter&) = delete;
  ~SoundConverter() { Reset(); }

  /// Forgets the converter and the little it holds back.
  void Reset() { av_.swr_free(&resampler_); }

  /// Adds the frame's samples to the end of `samples`; none for a frame without a rate or channels. Throws when the
  /// frame cannot be converted, or when `samples` would pass `most`.
  void Convert(const AVFrame& decoded, std::vector<float>& samples, std::size_t most = SIZE_MAX);
  /// Adds what the converter holds back to the end of `samples`.
  void Flush(std::vector<float>& samples, std::size_t most = SIZE_MAX);

 private:
  struct Input {
    int rate = 0, format = AV_SAMPLE_FMT_NONE, channels = 0;
    AVChannelOrder order = AV_CHANNEL_ORDER_UNSPEC;
    std::uint64_t mask = 0;
    bool operator==(const Input&) const = default;
  };

  void Add(const std::uint8_t** in, int count, std::vector<float>& samples, std::size_t most);

  const FfmpegLibrary& av_;
  const int rate_, channels_;
  SwrContext* resampler_ = nullptr;
  Input input_;  ///< What the converter was made for.
};

}  // namespace veltora
