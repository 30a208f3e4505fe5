#include "engine/playback/ffmpeg_library.h"

namespace veltora {
namespace {

std::string SharedObject(std::string_view name, int major) { return fmt::format("lib{}.so.{}", name, major); }

}  // namespace

const FfmpegLibrary& FfmpegLibrary::Get() {
  static const LibraryFunctions<FfmpegLibrary> ffmpeg(
      "Films cannot be played",
      {SharedObject("avutil", LIBAVUTIL_VERSION_MAJOR), SharedObject("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
       SharedObject("swscale", LIBSWSCALE_VERSION_MAJOR), SharedObject("avcodec", LIBAVCODEC_VERSION_MAJOR),
       SharedObject("avformat", LIBAVFORMAT_VERSION_MAJOR)},
      [](const SharedLibrary& library, FfmpegLibrary& functions) {
        VELTORA_FFMPEG_FUNCTIONS(VELTORA_LIBRARY_FIND)
        functions.av_log_set_level(AV_LOG_QUIET);
      });
  return ffmpeg.Get();
}

std::string FfmpegLibrary::Describe(int error) const {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  if (av_strerror(error, text.data(), text.size()) < 0) return fmt::format("error {}", error);
  return text.data();
}

bool FfmpegLibrary::Reads(SwrContext& resampler, const AVFrame& frame) const {
  std::int64_t format = AV_SAMPLE_FMT_NONE, rate = 0;
  AVChannelLayout channels{};
  const bool same = av_opt_get_int(&resampler, "in_sample_fmt", 0, &format) >= 0 &&
                    av_opt_get_int(&resampler, "in_sample_rate", 0, &rate) >= 0 &&
                    av_opt_get_chlayout(&resampler, "in_chlayout", 0, &channels) >= 0 && format == frame.format &&
                    rate == frame.sample_rate && av_channel_layout_compare(&channels, &frame.ch_layout) == 0;
  av_channel_layout_uninit(&channels);
  return same;
}

}  // namespace veltora
