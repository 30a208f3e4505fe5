/*
 * Decodes a compressed sound held in memory with FFmpeg into one vector of floats. The demuxer
 * reads the bytes through Reader, the packets of the best audio stream go to the codec, and a
 * SoundConverter appends each frame at the file's own rate, in mono or stereo. At the end the
 * codec is drained first and the converter after it, as each still holds samples back. Cleanup
 * frees the library's objects on return and on a throw alike.
 */
#include "engine/playback/sound_decoder.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/playback/ffmpeg_library.h"
#include "engine/playback/sound_converter.h"

namespace veltora {
namespace {

constexpr int kReadSize = 1 << 16;
/// An hour of stereo at 48 kHz; a longer sound belongs in a film.
constexpr std::size_t kMostSamples = std::size_t{3600} * 48000 * 2;
/// More samples than a file of a given size holds at the lowest common bit rates; a file that says it is longer
/// than that is not believed, and its samples grow as they come.
constexpr double kMostSamplesPerByte = 32;

[[noreturn]] void FailToDecode(std::string_view reason) { throw Error("Cannot read the sound: {}", reason); }

// A cursor over the caller's bytes, which are not copied and must outlive the decoding. `offset`
// never passes the size, so the subtraction in Read cannot wrap.
struct Reader {
  std::string_view bytes;
  std::size_t offset = 0;

  static int Read(void* self, std::uint8_t* buffer, int size) {
    Reader& reader = *static_cast<Reader*>(self);
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(size), reader.bytes.size() - reader.offset);
    // The library expects this code at the end, not a count of zero.
    if (count == 0) return AVERROR_EOF;
    std::memcpy(buffer, reader.bytes.data() + reader.offset, count);
    reader.offset += count;
    return static_cast<int>(count);
  }
  static std::int64_t Seek(void* self, std::int64_t offset, int whence) {
    Reader& reader = *static_cast<Reader*>(self);
    const auto size = static_cast<std::int64_t>(reader.bytes.size());
    // A question about the size, which must not move the cursor.
    if (whence & AVSEEK_SIZE) return size;
    // The mask drops flags that may come with `whence`, leaving the three standard origins.
    const std::int64_t base = (whence & 3) == SEEK_CUR   ? static_cast<std::int64_t>(reader.offset)
                              : (whence & 3) == SEEK_END ? size
                                                         : 0;
    const std::int64_t target = base + offset;
    // With 1000 bytes and the cursor at 400, a move by -500 would land at -100 and is refused,
    // leaving the cursor in place. Landing exactly on the size is allowed; the next read then
    // reports the end.
    if (target < 0 || target > size) return -1;
    reader.offset = static_cast<std::size_t>(target);
    return target;
  }
};

}  // namespace

std::shared_ptr<const Sound> DecodeSound(std::string_view bytes) {
  if (bytes.empty()) FailToDecode("the file is empty");
  const FfmpegLibrary& av = FfmpegLibrary::Get();
  Reader reader{bytes};
  auto* buffer = static_cast<std::uint8_t*>(av.av_malloc(kReadSize));
  AVIOContext* io =
      buffer ? av.avio_alloc_context(buffer, kReadSize, 0, &reader, &Reader::Read, nullptr, &Reader::Seek) : nullptr;
  if (!io) FailToDecode("out of memory");
  // The context owns the buffer, which the library may have replaced.
  struct Cleanup {
    const FfmpegLibrary& av;
    AVIOContext* io;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // The order matters: the format reads through `io` and so closes first, and the buffer is
    // reached through `io` and so goes before it. Members not yet made are null, which these
    // functions accept.
    ~Cleanup() {
      av.av_frame_free(&frame);
      av.av_packet_free(&packet);
      av.avcodec_free_context(&codec);
      av.avformat_close_input(&format);
      av.av_freep(static_cast<void*>(&io->buffer));
      av.avio_context_free(&io);
    }
  } owned{av, io};

  owned.format = av.avformat_alloc_context();
  if (!owned.format) FailToDecode("out of memory");
  // Set before opening, so that the library reads through Reader; this is why no file name is
  // passed.
  owned.format->pb = io;
  if (const int error = av.avformat_open_input(&owned.format, nullptr, nullptr, nullptr); error < 0)
    FailToDecode(av.Describe(error));
  if (const int error = av.avformat_find_stream_info(owned.format, nullptr); error < 0)
    FailToDecode(av.Describe(error));
  const AVCodec* decoder = nullptr;
  const int stream = av.av_find_best_stream(owned.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (stream < 0) FailToDecode("it holds no sound");
  owned.codec = av.avcodec_alloc_context3(decoder);
  if (!owned.codec || av.avcodec_parameters_to_context(owned.codec, owned.format->streams[stream]->codecpar) < 0 ||
      av.avcodec_open2(owned.codec, decoder, nullptr) < 0)
    FailToDecode("its kind of sound cannot be decoded");
  if (owned.codec->sample_rate <= 0) FailToDecode("it has no sample rate");

  auto sound = std::make_shared<Sound>();
  sound->rate = owned.codec->sample_rate;
  sound->stereo = owned.codec->ch_layout.nb_channels > 1;
  const int channels = sound->stereo ? 2 : 1;
  // Growing the samples as they come would hold up to three times a long sound's size at once.
  if (owned.format->duration > 0) {
    // Ten seconds of stereo at 44100 Hz reserve 11 x 44100 x 2 = 970200 samples, the added second
    // covering a length given a little short. A file of 1000 bytes claiming the same gets 32000.
    const double seconds = static_cast<double>(owned.format->duration) / AV_TIME_BASE + 1;
    const double most =
        std::min(static_cast<double>(kMostSamples), kMostSamplesPerByte * static_cast<double>(bytes.size()));
    sound->samples.reserve(static_cast<std::size_t>(std::min(seconds * sound->rate * channels, most)));
  }

  owned.packet = av.av_packet_alloc();
  owned.frame = av.av_frame_alloc();
  if (!owned.packet || !owned.frame) FailToDecode("out of memory");

  SoundConverter converter(av, sound->rate, channels);
  // One packet may yield several frames or none, so this takes frames until the codec wants more
  // input or has ended.
  const auto drain = [&] {
    while (av.avcodec_receive_frame(owned.codec, owned.frame) >= 0) {
      converter.Convert(*owned.frame, sound->samples, kMostSamples);
      av.av_frame_unref(owned.frame);
    }
  };
  try {
    while (av.av_read_frame(owned.format, owned.packet) >= 0) {
      // Packets of other streams are skipped, and so is one the codec refuses: a damaged stretch
      // does not end the decoding.
      if (owned.packet->stream_index == stream && av.avcodec_send_packet(owned.codec, owned.packet) >= 0) drain();
      av.av_packet_unref(owned.packet);
    }
    // The null packet tells the codec that no more will come, which releases its last frames. The
    // converter is flushed after them, as they still pass through it.
    av.avcodec_send_packet(owned.codec, nullptr);
    drain();
    converter.Flush(sound->samples, kMostSamples);
  } catch (const Error& error) {
    // Gives the converter's reasons, such as a sound that is too long, the same opening words as
    // the other failures.
    FailToDecode(error.what());
  }
  if (sound->samples.empty()) FailToDecode("it holds no sound");
  // Lossy formats can overshoot full scale. NaN is handled apart, since comparing it with the
  // limits tells nothing, and becomes silence.
  for (float& sample : sound->samples) sample = std::isnan(sample) ? 0 : Clamp(sample, -1, 1);
  // Room for up to an eighth more than the samples is kept, as shrinking may copy them all: 800000
  // samples shrink when over 100000 places are unused.
  if (sound->samples.capacity() - sound->samples.size() > sound->samples.size() / 8) sound->samples.shrink_to_fit();
  return sound;
}

}  // namespace veltora
