#include "engine/playback/audio_clip.h"

#include <SDL.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/maths.h"
#include "engine/playback/sound_decoder.h"

namespace veltora {
namespace {

[[noreturn]] void FailToDecode(std::string_view reason) { throw Error("Cannot read the sound: {}", reason); }

std::vector<float> ToFloats(const SDL_AudioSpec& format, const Uint8* data, std::size_t size, Uint8 channels) {
  SDL_AudioCVT converter;
  if (SDL_BuildAudioCVT(&converter, format.format, format.channels, format.freq, AUDIO_F32SYS, channels, format.freq) <
      0)
    FailToDecode(SDL_GetError());
  // The conversion works in place, and counts bytes in an int.
  const std::size_t room = size * converter.len_mult;
  if (room > INT_MAX) FailToDecode("it is too long");
  std::vector<float> samples(room / sizeof(float) + 1);
  std::memcpy(samples.data(), data, size);
  converter.buf = reinterpret_cast<Uint8*>(samples.data());
  converter.len = static_cast<int>(size);
  if (SDL_ConvertAudio(&converter) < 0) FailToDecode(SDL_GetError());
  samples.resize(converter.len_cvt / sizeof(float));
  samples.shrink_to_fit();
  for (float& sample : samples) sample = std::isnan(sample) ? 0 : Clamp(sample, -1, 1);
  return samples;
}

/// Which chunk of a RIFF file, if any, says that it is larger than what is left of the file. A recorder cut off before
/// it wrote the sizes leaves the samples' chunk so, which the film decoder reads to the end of the file; the window
/// system's library would set aside room for the size said, up to 4 GB for a file of a few bytes. Of another chunk,
/// the film decoder sets aside room for what it says.
enum class Overrun { None, Samples, Other };
Overrun FindOverrun(std::string_view bytes) {
  const auto number = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return std::uint64_t{value};
  };
  // The library reads a file whose RIFF header is missing too, from its WAVE mark.
  std::size_t first = 0;
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") {
    first = 12;
  } else if (bytes.starts_with("WAVE")) {
    first = 4;
  } else {
    return Overrun::None;
  }
  for (std::size_t at = first; at + 8 <= bytes.size();) {
    const std::uint64_t size = number(at + 4);
    const bool samples = bytes.substr(at, 4) == "data";
    if (size > bytes.size() - at - 8) return samples ? Overrun::Samples : Overrun::Other;
    // What follows the samples is read, if at all, once they are.
    if (samples) break;
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  return Overrun::None;
}

}  // namespace

std::shared_ptr<const Sound> DecodeWav(std::string_view bytes) {
  if (bytes.empty()) FailToDecode("the file is empty");
  if (bytes.size() > INT_MAX) FailToDecode("it is too long");
  const Overrun overrun = FindOverrun(bytes);
  if (overrun == Overrun::Samples) {
    try {
      return DecodeSound(bytes);
    } catch (const std::exception& error) {
      FailToDecode(error.what());
    }
  }
  SDL_AudioSpec format{};
  Uint8* data = nullptr;
  Uint32 size = 0;
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!SDL_LoadWAV_RW(file, SDL_TRUE, &format, &data, &size)) {
    const std::string reason = SDL_GetError();
    // Samples of 64 bits and the form for files beyond 4 GB are WAV too; the film decoder reads them.
    if (overrun == Overrun::Other) FailToDecode(reason);
    try {
      return DecodeSound(bytes);
    } catch (const std::exception&) {
      FailToDecode(reason);
    }
  }
  const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owner(data, SDL_FreeWAV);
  if (format.freq <= 0) FailToDecode("it has no sample rate");
  // A recorder that was cut off leaves the size of its samples at 0, and the film decoder reads them to the end of
  // the file. More than two channels are folded there too, so that every kind of file folds them alike.
  if ((size == 0 || format.channels > 2) && overrun != Overrun::Other) {
    try {
      return DecodeSound(bytes);
    } catch (const std::exception&) {
      if (size == 0) return std::make_shared<Sound>(Sound{.rate = format.freq, .stereo = format.channels > 1});
    }
  }

  auto sound = std::make_shared<Sound>();
  sound->rate = format.freq;
  sound->stereo = format.channels > 1;
  if (size > 0) sound->samples = ToFloats(format, data, size, sound->stereo ? 2 : 1);
  return sound;
}

}  // namespace veltora
