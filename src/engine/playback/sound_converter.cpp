/*
 * Turns decoded frames into interleaved float samples through one libswresample context that is
 * kept from frame to frame. Convert replaces the context when the frame's description changes, and
 * both it and Flush append their output through Add. A caller must flush after the last frame, or
 * the tail held back is lost.
 */
#include "engine/playback/sound_converter.h"

#include <algorithm>

#include "engine/core/log.h"

namespace veltora {

void SoundConverter::Convert(const AVFrame& decoded, std::vector<float>& samples, std::size_t most) {
  const AVChannelLayout& from = decoded.ch_layout;
  // The mask is read for the native order alone; for a custom order the same union holds a
  // pointer.
  const Input wanted{decoded.sample_rate, decoded.format, from.nb_channels, from.order,
                     from.order == AV_CHANNEL_ORDER_NATIVE ? from.u.mask : 0};
  if (wanted.rate <= 0 || wanted.channels <= 0 || decoded.nb_samples <= 0) return;
  if (!resampler_ || wanted != input_) {
    // The old converter is emptied while `input_` still describes it, since Add works out its room
    // from that rate.
    Flush(samples, most);
    Reset();
    input_ = wanted;
    AVChannelLayout layout, guessed;
    av_.av_channel_layout_default(&layout, channels_);
    // Channels without names are taken to be in the usual order for their number.
    const bool guess = from.order == AV_CHANNEL_ORDER_UNSPEC;
    if (guess) av_.av_channel_layout_default(&guessed, from.nb_channels);
    int made = av_.swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_FLT, rate_,
                                       guess ? &guessed : const_cast<AVChannelLayout*>(&from),
                                       static_cast<AVSampleFormat>(decoded.format), decoded.sample_rate, 0, nullptr);
    av_.av_channel_layout_uninit(&layout);
    if (guess) av_.av_channel_layout_uninit(&guessed);
    // Without a ceiling the six channels of a loud film add up to more than twice full scale, and are clipped.
    if (made >= 0) made = av_.av_opt_set_double(resampler_, "rematrix_maxval", 1.0, 0);
    if (made < 0 || av_.swr_init(resampler_) < 0) {
      // With no converter left, a later frame tries anew even though `input_` already matches it.
      Reset();
      throw Error("its sound cannot be converted");
    }
  }
  Add(const_cast<const std::uint8_t**>(decoded.extended_data), decoded.nb_samples, samples, most);
}

void SoundConverter::Flush(std::vector<float>& samples, std::size_t most) {
  if (resampler_) Add(nullptr, 0, samples, most);
}

void SoundConverter::Add(const std::uint8_t** in, int count, std::vector<float>& samples, std::size_t most) {
  const auto channels = static_cast<std::size_t>(channels_);
  const std::size_t start = samples.size();
  // 1024 samples at 44100 Hz become 1114 at 48000, and with the spare there is room for 1370. The
  // product is taken in 64 bits, as 32 would overflow from about 44740 samples on.
  const std::size_t frames = static_cast<std::size_t>(std::int64_t{count} * rate_ / std::max(input_.rate, 1));
  // Room for what the converter held back besides.
  constexpr std::size_t kSpare = 256;
  if (start + frames * channels > most) throw Error("it is too long");
  samples.resize(start + (frames + kSpare) * channels);
  std::uint8_t* out = reinterpret_cast<std::uint8_t*>(samples.data() + start);
  const int made = av_.swr_convert(resampler_, &out, static_cast<int>(frames + kSpare), in, count);
  // Cuts off the unused room; a failed conversion counts as no samples.
  samples.resize(start + static_cast<std::size_t>(std::max(made, 0)) * channels);
}

}  // namespace veltora
