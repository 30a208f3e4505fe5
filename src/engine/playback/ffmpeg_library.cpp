/*
 * Loads the decoding libraries into one table of functions shared by the process, and turns their
 * error codes into text.
 */
#include "engine/playback/ffmpeg_library.h"

namespace veltora {
namespace {

// The major number comes from the headers compiled against, since the layout of structures read
// directly may differ between major versions.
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
  // A negative result means the library has no text for the code, so its number is given instead.
  if (av_strerror(error, text.data(), text.size()) < 0) return fmt::format("error {}", error);
  return text.data();
}

}  // namespace veltora
