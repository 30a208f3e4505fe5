#include "engine/playback/ffmpeg_library.h"

#include <dlfcn.h>

#include <mutex>

#include "engine/core/log.h"

namespace veltora {
namespace {

std::string SharedObject(std::string_view name, int major) { return fmt::format("lib{}.so.{}", name, major); }

struct Loaded {
  FfmpegLibrary library;
  std::string failure;
};

Loaded Load() {
  Loaded loaded;
  std::vector<void*> handles;
  for (const std::string& file :
       {SharedObject("avutil", LIBAVUTIL_VERSION_MAJOR), SharedObject("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
        SharedObject("swscale", LIBSWSCALE_VERSION_MAJOR), SharedObject("avcodec", LIBAVCODEC_VERSION_MAJOR),
        SharedObject("avformat", LIBAVFORMAT_VERSION_MAJOR)}) {
    // They stay loaded for the rest of the process, which is what a decoder on another thread needs.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      loaded.failure = fmt::format("Films cannot be played: {} is missing ({})", file, dlerror());
      return loaded;
    }
    handles.push_back(handle);
  }
  const auto find = [&](const char* name) -> void* {
    for (void* handle : handles) {
      if (void* symbol = dlsym(handle, name)) return symbol;
    }
    if (loaded.failure.empty()) loaded.failure = fmt::format("Films cannot be played: {} is missing", name);
    return nullptr;
  };
  FfmpegLibrary& library = loaded.library;
#define VELTORA_FFMPEG_FIND(name) library.name = reinterpret_cast<decltype(&::name)>(find(#name));
  VELTORA_FFMPEG_FUNCTIONS(VELTORA_FFMPEG_FIND)
#undef VELTORA_FFMPEG_FIND
  if (loaded.failure.empty()) library.av_log_set_level(AV_LOG_QUIET);
  return loaded;
}

}  // namespace

const FfmpegLibrary& FfmpegLibrary::Get() {
  static const Loaded loaded = Load();
  if (!loaded.failure.empty()) throw Error("{}", loaded.failure);
  return loaded.library;
}

std::string FfmpegLibrary::Describe(int error) const {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  if (av_strerror(error, text.data(), text.size()) < 0) return fmt::format("error {}", error);
  return text.data();
}

}  // namespace veltora
