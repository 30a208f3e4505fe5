#include "engine/playback/film_decoder.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/playback/audio_mixer.h"
#include "engine/playback/ffmpeg_library.h"
#include "engine/playback/sound_converter.h"

namespace veltora {
namespace {

constexpr std::size_t kQueuedPictures = 6;
/// Pictures shown or passed over, kept to decode the next ones into: a film's pictures are all of one size, and
/// taking a large block from the system for each of them, and giving it back, costs more than converting into it.
constexpr std::size_t kSparePictures = 3;
/// Beyond this many pictures, or this many bytes of them, decoding waits even if the sound runs dry: the file
/// interleaves them too loosely, and its sound then breaks up.
constexpr std::size_t kMostPictures = 60;
constexpr std::size_t kMostPictureBytes = std::size_t{256} << 20;
/// Pictures so large that fewer than the usual queue fit in those bytes, as those of an 8K or a panoramic film, are
/// queued as many as fit, two at least, the next decoded while one waits, and keep as many spares as fit, one at
/// least: six of them and three spares held more than a gigabyte.
constexpr std::size_t kFewestPictures = 2;
constexpr std::size_t kSoundChunk = 4096;
/// The converter writes the pixels of a row in blocks of this many bytes.
constexpr std::size_t kRowBlock = 64;
/// The most sound held back, in frames, while the first picture is still to come: a minute.
constexpr std::size_t kMostHeldSound = std::size_t{60} * AudioMixer::kRate;
/// Beyond that minute the sound is held as the file keeps it, a small part of its decoded size, up to this many bytes:
/// more than an hour of it at the usual rates.
constexpr std::size_t kMostHeldSoundBytes = std::size_t{64} << 20;
/// Gaps and overlaps of the sound below this are jitter, not missing sound.
constexpr std::int64_t kSoundSlack = AudioMixer::kRate / 100;
/// The library finds a file's streams in the first seconds of it. Pictures that tell their size only with the first of
/// them, as those of the mpeg4 codec do in most files, may come later, behind sound: the file is then looked through
/// once more, this far or through this many bytes, whichever comes first. The library stops there as soon as every
/// stream is known, so a film whose pictures come soon is not read to the end of it; one whose pictures never tell
/// their size is read that far once, not again and again.
constexpr std::int64_t kLongerProbeSeconds = 320;
constexpr std::int64_t kMostProbeBytes = std::int64_t{64} << 20;
/// How much further back a seek that found its key picture beyond the time looks first, twice as far each time after.
constexpr double kFirstKeyStep = 1;
/// The sound read after a seek before its first picture, kept until that picture is found decodable.
constexpr std::size_t kMostPacketsBeforeKey = std::size_t{16} << 20;
/// Sound that comes this long before the first picture is sought by itself: by the pictures, a file may be read from
/// the sound beside the first picture on. Below it, as in a broadcast whose sound leads by a moment, the pictures are
/// the surer guide.
constexpr double kSoundFirst = 1;

template <class T, class Free>
auto Owned(T* pointer, Free free) {
  const auto release = [free](T* owned) {
    if (owned) free(&owned);
  };
  return std::unique_ptr<T, decltype(release)>(pointer, release);
}

/// Whether the film's pictures, if it has any, have a size yet.
bool PicturesHaveSize(const FfmpegLibrary& av, AVFormatContext& format) {
  const int stream = av.av_find_best_stream(&format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  return stream < 0 || format.streams[stream]->codecpar->width > 0;
}

double Seconds(std::int64_t timestamp, AVRational timeBase) {
  // A file that gives its clock no unit gives no time.
  return timeBase.den != 0 ? static_cast<double>(timestamp) * av_q2d(timeBase) : 0;
}

/// Seconds from the film's first moment to its end. The file's own length may count from its clock's zero instead,
/// as that of an MP4 file whose pictures start late does, so the end that its streams tell is taken when it comes
/// sooner.
double LengthOf(const AVFormatContext& format, const AVStream& pictures, const AVStream* sound, double filmStart) {
  const auto end = [&](const AVStream& stream) -> std::optional<double> {
    if (stream.duration <= 0 || stream.start_time == AV_NOPTS_VALUE) return std::nullopt;
    return Seconds(stream.start_time, stream.time_base) + Seconds(stream.duration, stream.time_base) - filmStart;
  };
  const double told = format.duration > 0 ? static_cast<double>(format.duration) / AV_TIME_BASE : 0;
  std::optional<double> last = end(pictures);
  if (!last) return told > 0 ? told : std::max(Seconds(pictures.duration, pictures.time_base), 0.0);
  if (const std::optional<double> heard = sound ? end(*sound) : std::nullopt) last = std::max(*last, *heard);
  return told > 0 ? std::min(told, std::max(*last, 0.0)) : std::max(*last, 0.0);
}

/// How the film's pictures are to be seen: the shape that their pixels' own aspect gives them, turned as the
/// film's display matrix says (a phone keeps an upright film sideways and notes the turn).
struct Shape {
  Int2 scaled;  ///< Before turning.
  Orientation orientation;

  Int2 Shown() const { return orientation.IsSideways() ? Int2(scaled.y, scaled.x) : scaled; }
};

Shape ShapeOf(const FfmpegLibrary& av, AVFormatContext& format, AVStream& stream, Int2 stored) {
  Shape shape{stored, {}};
  const AVRational aspect = av.av_guess_sample_aspect_ratio(&format, &stream, nullptr);
  if (aspect.num > 0 && aspect.den > 0 && aspect.num != aspect.den) {
    const double width = std::round(stored.x * av_q2d(aspect));
    // An aspect beyond all reason is a damaged header, not a shape to show.
    if (width >= 1 && width <= 4.0 * stored.x && width <= 16384) shape.scaled.x = static_cast<int>(width);
  }
  std::size_t size = 0;
  const auto* matrix =
      reinterpret_cast<const std::int32_t*>(av.av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
  if (matrix && size >= 9 * sizeof(std::int32_t)) {
    const double degrees = av.av_display_rotation_get(matrix);  // Counterclockwise.
    if (std::isfinite(degrees)) shape.orientation.quarterTurns = static_cast<int>(std::lround(degrees / 90)) % 4;
  }
  return shape;
}

/// The number in a field of one of the libraries' enumerations. The libraries pass on what a file says, which may be
/// a number that no enumerator names and that is no value of the enumeration here, so it is read as a number.
template <class Enumeration>
int NumberIn(const Enumeration& field) {
  static_assert(sizeof(Enumeration) == sizeof(int));
  int number = 0;
  std::memcpy(&number, &field, sizeof number);
  return number;
}

/// The colours that a picture's numbers stand for: the film names its matrix and range, and one that names none is
/// taken as a camera of its size would have made it, high definition by the newer matrix.
std::pair<int, bool> ColourSystem(const AVFrame& decoded) {
  const auto format = static_cast<AVPixelFormat>(decoded.format);
  const bool full = NumberIn(decoded.color_range) == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P ||
                    format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ440P ||
                    format == AV_PIX_FMT_YUVJ411P;
  switch (NumberIn(decoded.colorspace)) {
    case AVCOL_SPC_BT709:
      return {SWS_CS_ITU709, full};
    case AVCOL_SPC_FCC:
      return {SWS_CS_FCC, full};
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      return {SWS_CS_ITU601, full};
    case AVCOL_SPC_SMPTE240M:
      return {SWS_CS_SMPTE240M, full};
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return {SWS_CS_BT2020, full};
    default:
      return {decoded.width >= 1280 || decoded.height > 576 ? SWS_CS_ITU709 : SWS_CS_ITU601, full};
  }
}

/// Turns decoded pictures into RGBA bitmaps of the film's shape, keeping the conversion for the next one of the same
/// size and format.
class PictureConverter {
 public:
  PictureConverter(const FfmpegLibrary& av, Shape shape) : av_(av), shape_(shape) {}
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;
  ~PictureConverter() { av_.sws_freeContext(scaler_); }

  /// Into `pixels` when they measure the same, as those of a picture already shown do.
  Bitmap Convert(const AVFrame& decoded, Bitmap pixels) {
    const Int2 shown = shape_.Shown();
    if (pixels.Size() != shown) pixels = Bitmap(shown.x, shown.y);
    const bool turns = !shape_.orientation.IsUpright();
    if (turns && unturned_.Size() != shape_.scaled) unturned_ = Bitmap(shape_.scaled.x, shape_.scaled.y);
    Bitmap& into = turns ? unturned_ : pixels;
    const Int2 size = shape_.scaled;
    SwsContext* const scaler =
        av_.sws_getCachedContext(scaler_, decoded.width, decoded.height, static_cast<AVPixelFormat>(decoded.format),
                                 size.x, size.y, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) throw Error("its pictures cannot be converted");
    const std::pair<int, bool> colours = ColourSystem(decoded);
    // Only colour difference pictures have a matrix; grey and RGB ones are read as the library reads them.
    const AVPixFmtDescriptor* const kind = av_.av_pix_fmt_desc_get(static_cast<AVPixelFormat>(decoded.format));
    const bool hasMatrix = kind && kind->nb_components >= 3 && !(kind->flags & AV_PIX_FMT_FLAG_RGB);
    if (hasMatrix && (scaler != scaler_ || colours != colours_)) {
      // Into full-range RGB; the source's own coefficients and range.
      av_.sws_setColorspaceDetails(scaler, av_.sws_getCoefficients(colours.first), colours.second ? 1 : 0,
                                   av_.sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
      colours_ = colours;
    }
    scaler_ = scaler;
    const std::size_t rowBytes = std::size_t{4} * static_cast<std::size_t>(size.x);
    if (rowBytes % kRowBlock == 0) {
      // Written from the last row up, since rows start at the bottom.
      std::uint8_t* const rows[4] = {reinterpret_cast<std::uint8_t*>(into.Row(size.y - 1).data())};
      const int strides[4] = {-4 * size.x};
      av_.sws_scale(scaler_, decoded.data, decoded.linesize, 0, decoded.height, rows, strides);
    } else {
      // The library writes whole blocks, past the end of a row of another width: over the start of the row written
      // before it, and past the end of the picture. Such rows are written with room after them, then copied.
      const std::size_t stride = (rowBytes / kRowBlock + 1) * kRowBlock;
      staged_.resize(stride * static_cast<std::size_t>(size.y) + kRowBlock);
      std::uint8_t* const rows[4] = {staged_.data()};
      const int strides[4] = {static_cast<int>(stride)};
      av_.sws_scale(scaler_, decoded.data, decoded.linesize, 0, decoded.height, rows, strides);
      for (int y = 0; y < size.y; ++y)
        std::memcpy(into.Row(size.y - 1 - y).data(), staged_.data() + static_cast<std::size_t>(y) * stride, rowBytes);
    }
    if (turns) Reorient(unturned_, shape_.orientation, pixels);
    return pixels;
  }

 private:
  const FfmpegLibrary& av_;
  const Shape shape_;
  SwsContext* scaler_ = nullptr;
  std::pair<int, bool> colours_{-1, false};
  Bitmap unturned_;                   ///< Converted, before it is turned.
  std::vector<std::uint8_t> staged_;  ///< Converted rows with room after them.
};

}  // namespace

FilmDecoder::FilmDecoder(std::string path, std::shared_ptr<AudioStream> sound)
    : path_(std::move(path)), sound_(std::move(sound)) {
  // Taken under the lock, so that room made while the decoder looks at the stream wakes it once it waits.
  if (sound_) {
    sound_->OnRoomMade([this] {
      {
        const std::scoped_lock lock(mutex_);
      }
      wake_.notify_all();
    });
  }
  thread_ = std::thread([this] { Run(); });
}

FilmDecoder::~FilmDecoder() {
  // The stream may be heard on after the decoder has gone.
  if (sound_) sound_->OnRoomMade(nullptr);
  {
    const std::scoped_lock lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::optional<FilmDecoder::Facts> FilmDecoder::GetFacts() const {
  const std::scoped_lock lock(mutex_);
  return facts_;
}

std::optional<std::string> FilmDecoder::GetError() const {
  const std::scoped_lock lock(mutex_);
  return error_;
}

void FilmDecoder::Seek(double seconds) {
  {
    const std::scoped_lock lock(mutex_);
    seekTo_ = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0;
    pictures_.clear();
    ended_ = false;
  }
  wake_.notify_all();
}

bool FilmDecoder::IsSeeking() const {
  const std::scoped_lock lock(mutex_);
  return seekTo_ || seeking_;
}

std::optional<FilmDecoder::Picture> FilmDecoder::Next() {
  const std::scoped_lock lock(mutex_);
  if (pictures_.empty()) return std::nullopt;
  Picture picture = std::move(pictures_.front());
  pictures_.pop_front();
  wake_.notify_all();
  return picture;
}

bool FilmDecoder::IsStalled() const {
  const std::scoped_lock lock(mutex_);
  return pictures_.size() >= mostPictures_ && sound_->QueuedFrames() == 0;
}

void FilmDecoder::Recycle(Bitmap pixels) {
  const std::scoped_lock lock(mutex_);
  if (facts_ && pixels.Size() == facts_->size && spares_.size() < mostSpares_) spares_.push_back(std::move(pixels));
}

std::optional<double> FilmDecoder::NextTime() const {
  const std::scoped_lock lock(mutex_);
  if (pictures_.empty()) return std::nullopt;
  return pictures_.front().seconds;
}

bool FilmDecoder::HasEnded() const {
  const std::scoped_lock lock(mutex_);
  return ended_ && pictures_.empty() && !seekTo_ && !seeking_;
}

void FilmDecoder::Fail(std::string reason) {
  const std::scoped_lock lock(mutex_);
  error_ = std::move(reason);
}

void FilmDecoder::Run() {
  try {
    Decode();
  } catch (const std::exception& error) {
    Fail(error.what());
  }
}

void FilmDecoder::Decode() {
  const FfmpegLibrary& av = FfmpegLibrary::Get();
  // Looked through for its streams as far as the library reads by default, or further.
  const auto openFile = [&](bool further) {
    AVFormatContext* opened = av.avformat_alloc_context();
    if (opened && further) {
      opened->max_analyze_duration = kLongerProbeSeconds * AV_TIME_BASE;
      opened->probesize = kMostProbeBytes;
    }
    // The library frees the context when it cannot open the file.
    const int error = opened ? av.avformat_open_input(&opened, path_.c_str(), nullptr, nullptr) : AVERROR(ENOMEM);
    auto format = Owned(error < 0 ? nullptr : opened, av.avformat_close_input);
    if (error < 0) throw Error("the file cannot be read ({})", av.Describe(error));
    if (const int found = av.avformat_find_stream_info(format.get(), nullptr); found < 0)
      throw Error("the file cannot be read ({})", av.Describe(found));
    return format;
  };
  // The library would find no kind of film in it, which says nothing of why.
  std::error_code failed;
  if (std::filesystem::is_regular_file(path_, failed) && std::filesystem::file_size(path_, failed) == 0)
    return Fail("the file is empty");
  auto format = openFile(false);
  if (!PicturesHaveSize(av, *format)) {
    LogInfo("{}: the size of its pictures comes later in the file, which is looked through further", path_);
    format.reset();
    format.reset(openFile(true).release());
  }

  const auto open = [&](AVMediaType type, int related) {
    const AVCodec* codec = nullptr;
    const int stream = av.av_find_best_stream(format.get(), type, -1, related, &codec, 0);
    auto context = Owned(stream >= 0 ? av.avcodec_alloc_context3(codec) : nullptr, av.avcodec_free_context);
    if (context && (av.avcodec_parameters_to_context(context.get(), format->streams[stream]->codecpar) < 0 ||
                    av.avcodec_open2(context.get(), codec, nullptr) < 0))
      context.reset();
    return std::pair(stream, std::move(context));
  };
  auto [video, picturer] = open(AVMEDIA_TYPE_VIDEO, -1);
  if (video == AVERROR_DECODER_NOT_FOUND || (video >= 0 && !picturer))
    return Fail("its pictures are of a kind that cannot be decoded");
  if (!picturer || picturer->width <= 0 || picturer->height <= 0) return Fail("the file holds no pictures");
  auto [audio, sounder] = open(AVMEDIA_TYPE_AUDIO, video);
  AVStream& pictureStream = *format->streams[video];
  const double frameRate = pictureStream.avg_frame_rate.den > 0 ? av_q2d(pictureStream.avg_frame_rate) : 0;
  const double frameTime = frameRate > 0 ? 1 / frameRate : 0;
  // Times count from the film's first moment, which a recording cut from a broadcast or a camera's stream puts late.
  const double filmStart =
      format->start_time != AV_NOPTS_VALUE ? std::max(static_cast<double>(format->start_time) / AV_TIME_BASE, 0.0) : 0;
  const Shape shape = ShapeOf(av, *format, pictureStream, {picturer->width, picturer->height});
  const std::size_t pictureBytes =
      std::size_t{4} * static_cast<std::size_t>(shape.scaled.x) * static_cast<std::size_t>(shape.scaled.y);
  const std::size_t fitting = kMostPictureBytes / pictureBytes;
  const std::size_t mostPictures = std::clamp(fitting, kFewestPictures, kMostPictures);
  {
    const std::scoped_lock lock(mutex_);
    const double length = LengthOf(*format, pictureStream, audio >= 0 ? format->streams[audio] : nullptr, filmStart);
    facts_ = {shape.Shown(), length, frameRate, sounder != nullptr};
    mostPictures_ = mostPictures;
    mostSpares_ = std::clamp<std::size_t>(fitting, 1, kSparePictures);
  }

  const auto packet = Owned(av.av_packet_alloc(), av.av_packet_free);
  const auto frame = Owned(av.av_frame_alloc(), av.av_frame_free);
  const auto candidate = Owned(av.av_frame_alloc(), av.av_frame_free);
  const auto given = Owned(av.av_frame_alloc(), av.av_frame_free);
  PictureConverter pictures(av, shape);
  SoundConverter sounds(av, AudioMixer::kRate, 2);
  bool hasCandidate = false;
  std::int64_t soundFrame = 0;
  bool aligning = true;
  double lastPicture = -frameTime;

  const auto secondsOf = [&](const AVFrame& decoded) {
    const std::int64_t timestamp = decoded.best_effort_timestamp;
    return timestamp != AV_NOPTS_VALUE ? Seconds(timestamp, pictureStream.time_base) - filmStart
                                       : lastPicture + frameTime;
  };
  const auto toPicture = [&](const AVFrame& decoded) {
    Bitmap spare;
    {
      const std::scoped_lock lock(mutex_);
      if (!spares_.empty()) {
        spare = std::move(spares_.back());
        spares_.pop_back();
      }
    }
    Picture picture{.pixels = pictures.Convert(decoded, std::move(spare))};
    picture.seconds = secondsOf(decoded);
    return picture;
  };
  // Whether a picture was queued since the start or the last seek: until then the player takes no sound.
  bool pictureQueued = false, anyPicture = false;
  std::vector<float> heldSound;
  // The sound read after the minute that is held decoded, while the first picture is still to come.
  using Packet = decltype(Owned(av.av_packet_alloc(), av.av_packet_free));
  std::deque<Packet> heldPackets;
  std::size_t heldPacketBytes = 0;
  bool holdsPackets = false;
  const auto interrupted = [&] {
    const std::scoped_lock lock(mutex_);
    return stopping_ || seekTo_.has_value();
  };
  const auto push = [&](Picture picture) {
    const std::scoped_lock lock(mutex_);
    if (seekTo_) return;
    pictures_.push_back(std::move(picture));
    pictureQueued = anyPicture = true;
  };
  const auto takePicture = [&](AVFrame& decoded) {
    const double seconds = secondsOf(decoded);
    std::optional<double> seeking;
    {
      const std::scoped_lock lock(mutex_);
      seeking = seeking_;
    }
    if (seeking && seconds <= *seeking + 1e-6) {
      // The latest picture at or before the time of the seek is the one that shows then.
      av.av_frame_unref(candidate.get());
      hasCandidate = av.av_frame_ref(candidate.get(), &decoded) >= 0;
      lastPicture = seconds;
      return;
    }
    if (seeking) {
      if (hasCandidate) push(toPicture(*candidate));
      hasCandidate = false;
      const std::scoped_lock lock(mutex_);
      seeking_.reset();
    }
    push(toPicture(decoded));
    lastPicture = seconds;
  };

  // A decoder may keep pictures back until it hears that no more packets come, as one of a still picture over a long
  // sound does: told so, it gives them up, and takes packets again from the next one on.
  const auto givePicturesUp = [&] {
    if (av.avcodec_send_packet(picturer.get(), nullptr) < 0) return;
    while (av.avcodec_receive_frame(picturer.get(), given.get()) >= 0) {
      takePicture(*given);
      av.av_frame_unref(given.get());
    }
    av.avcodec_flush_buffers(picturer.get());
    if (hasCandidate) {
      push(toPicture(*candidate));
      hasCandidate = false;
      const std::scoped_lock lock(mutex_);
      seeking_.reset();
    }
  };
  const auto writeSound = [&](std::span<const float> stereo) {
    soundFrame += static_cast<std::int64_t>(stereo.size() / 2);
    std::vector<float> joined;
    if (!heldSound.empty()) {
      joined = std::exchange(heldSound, {});
      joined.insert(joined.end(), stereo.begin(), stereo.end());
      stereo = joined;
    }
    while (!stereo.empty()) {
      stereo = stereo.subspan(2 * sound_->Write(stereo));
      if (stereo.empty()) break;
      // A file may hold more sound before its first picture than the stream takes, as a still picture over a long
      // sound does, whose decoder gives the picture at the end. The player waits for that picture before it takes
      // any sound, so the rest is held while the pictures behind it are read.
      if (!pictureQueued) {
        // Beyond a minute, the sound read until the picture comes is held undecoded.
        holdsPackets = holdsPackets || (sounder && stereo.size() > 2 * kMostHeldSound);
        if (joined.empty()) {
          heldSound.assign(stereo.begin(), stereo.end());
        } else {
          // What is held stays where it is, the part written taken off its front, so that a long wait copies none.
          joined.erase(joined.begin(), joined.end() - static_cast<std::ptrdiff_t>(stereo.size()));
          heldSound = std::move(joined);
        }
        return;
      }
      // The stream says when the mixer takes some of it; while its voice is paused, that is not before it plays again.
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || seekTo_ || sound_->RoomFrames() > 0; });
      if (stopping_ || seekTo_) return;
    }
  };
  const auto takeSound = [&](AVFrame& decoded) {
    std::vector<float> converted;
    sounds.Convert(decoded, converted);
    if (converted.empty()) return;
    std::span<const float> sound(converted);
    const std::int64_t timestamp = decoded.best_effort_timestamp;
    if (timestamp != AV_NOPTS_VALUE) {
      const auto start = static_cast<std::int64_t>(
          std::llround((Seconds(timestamp, format->streams[audio]->time_base) - filmStart) * AudioMixer::kRate));
      const std::int64_t overlap = soundFrame - start;
      if (overlap > 0 && (aligning || overlap > kSoundSlack)) {
        sound = sound.subspan(std::min(sound.size(), 2 * static_cast<std::size_t>(overlap)));
      } else if (overlap < 0 && (aligning || -overlap > kSoundSlack)) {
        const std::vector<float> silence(2 *
                                         static_cast<std::size_t>(std::min<std::int64_t>(-overlap, AudioMixer::kRate)));
        writeSound(silence);
      }
    }
    aligning = aligning && sound.empty();
    writeSound(sound);
  };

  const auto drain = [&](AVCodecContext* context, bool pictures) {
    while (av.avcodec_receive_frame(context, frame.get()) >= 0) {
      pictures ? takePicture(*frame) : takeSound(*frame);
      av.av_frame_unref(frame.get());
    }
  };
  const auto holdPacket = [&] {
    const auto bytes = static_cast<std::size_t>(std::max(packet->size, 0));
    if (heldPacketBytes + bytes > kMostHeldSoundBytes) return false;
    heldPacketBytes += bytes;
    Packet held = Owned(av.av_packet_alloc(), av.av_packet_free);
    if (!held) return false;
    av.av_packet_move_ref(held.get(), packet.get());
    heldPackets.push_back(std::move(held));
    return true;
  };
  // Once the first picture is queued, the sound held undecoded follows what was held decoded, at the pace the player
  // takes it.
  const auto decodeHeldPackets = [&] {
    holdsPackets = false;
    while (!heldPackets.empty() && !interrupted()) {
      const Packet held = std::move(heldPackets.front());
      heldPackets.pop_front();
      heldPacketBytes -= static_cast<std::size_t>(std::max(held->size, 0));
      if (av.avcodec_send_packet(sounder.get(), held.get()) >= 0) drain(sounder.get(), false);
    }
  };
  const auto endOfFile = [&] {
    av.avcodec_send_packet(picturer.get(), nullptr);
    drain(picturer.get(), true);
    if (hasCandidate) push(toPicture(*candidate));
    hasCandidate = false;
    if (!anyPicture) {
      Fail("the file holds no pictures");
      return false;
    }
    if (sounder) {
      decodeHeldPackets();
      av.avcodec_send_packet(sounder.get(), nullptr);
      drain(sounder.get(), false);
    }
    writeSound({});
    sound_->End();
    const std::scoped_lock lock(mutex_);
    seeking_.reset();
    // A seek asked for while the end was written reads the file again.
    ended_ = !seekTo_;
    return true;
  };

  // Sends the packet read to its decoder; false when the film cannot go on.
  const auto takePacket = [&] {
    if (holdsPackets && packet->stream_index == audio) {
      if (holdPacket()) return true;
      // More than an hour of sound: the picture that the player waits for is had out of its decoder, as a still
      // picture's can be. That loses the pictures that would be decoded from it, which a still picture has none of.
      givePicturesUp();
      if (!pictureQueued) {
        Fail("its sound comes too long before its first picture");
        return false;
      }
      decodeHeldPackets();
    }
    AVCodecContext* context = packet->stream_index == video              ? picturer.get()
                              : sounder && packet->stream_index == audio ? sounder.get()
                                                                         : nullptr;
    if (context && av.avcodec_send_packet(context, packet.get()) >= 0) drain(context, context == picturer.get());
    av.av_packet_unref(packet.get());
    return true;
  };
  // A file with an index of its key pictures seeks to the one at or before the time. One without, as a broadcast's
  // recording, is searched by time and may land between key pictures, from which nothing can be decoded until the
  // next, which may come after the time or not at all: it is read on to the next key picture, and searched again
  // further back while that lies beyond the time.
  double seekTarget = 0, keySought = 0, keyStep = kFirstKeyStep;
  bool awaitsKey = false;
  std::deque<Packet> beforeKey;
  std::size_t beforeKeyBytes = 0;
  // The library seeks by the pictures, and so lands on the first of them for a time before it, past the sound that
  // comes first: a time that far before the pictures is sought by the sound.
  std::optional<double> picturesStart;
  const auto seekFile = [&](double seconds) {
    const AVRational timeBase = sounder ? format->streams[audio]->time_base : AVRational{0, 1};
    if (timeBase.num > 0 && timeBase.den > 0 && picturesStart && *picturesStart - seconds >= kSoundFirst) {
      av.av_seek_frame(format.get(), audio, std::llround((seconds + filmStart) / av_q2d(timeBase)),
                       AVSEEK_FLAG_BACKWARD);
    } else {
      av.av_seek_frame(format.get(), -1, std::llround((seconds + filmStart) * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    }
    av.avcodec_flush_buffers(picturer.get());
    if (sounder) av.avcodec_flush_buffers(sounder.get());
    sounds.Reset();
    keySought = seconds;
    // From the start, whatever picture comes first is the one to decode from, and the sound before it is taken as it
    // comes, however much of it there is.
    awaitsKey = seconds > 0;
    beforeKey.clear();
    beforeKeyBytes = 0;
  };
  const auto seekBack = [&] {
    seekFile(std::max(keySought - keyStep, 0.0));
    keyStep *= 2;
  };
  // The sound read before that key picture, then the picture.
  const auto takeHeldBeforeKey = [&] {
    const auto picture = Owned(av.av_packet_alloc(), av.av_packet_free);
    if (!picture) return false;
    av.av_packet_move_ref(picture.get(), packet.get());
    for (Packet& held : std::exchange(beforeKey, {})) {
      av.av_packet_move_ref(packet.get(), held.get());
      if (!takePacket()) return false;
    }
    beforeKeyBytes = 0;
    av.av_packet_move_ref(packet.get(), picture.get());
    return true;
  };

  while (true) {
    std::optional<double> target;
    {
      std::unique_lock lock(mutex_);
      const auto isFull = [&] {
        const bool soundIsFull = !sounder || sound_->RoomFrames() < kSoundChunk;
        return ended_ || pictures_.size() >= mostPictures || (pictures_.size() >= kQueuedPictures && soundIsFull);
      };
      // A picture taken, a seek, a stop and room made in the sound's stream each wake the decoder, so a film that
      // stands still, paused or ended, keeps it asleep.
      wake_.wait(lock, [&] { return stopping_ || seekTo_ || !isFull(); });
      if (stopping_) return;
      target = std::exchange(seekTo_, std::nullopt);
      if (target) seeking_ = target;
    }
    if (target) {
      seekTarget = *target;
      keyStep = kFirstKeyStep;
      seekFile(*target);
      soundFrame = std::llround(*target * AudioMixer::kRate);
      sound_->Restart(soundFrame);
      heldSound.clear();
      heldPackets.clear();
      heldPacketBytes = 0;
      holdsPackets = false;
      pictureQueued = false;
      aligning = true;
      hasCandidate = false;
      lastPicture = *target - frameTime;
    }
    if (pictureQueued && !heldSound.empty()) writeSound({});
    if (pictureQueued && holdsPackets) decodeHeldPackets();
    const int read = av.av_read_frame(format.get(), packet.get());
    if (read == AVERROR_EOF && awaitsKey && keySought > 0) {
      seekBack();
      continue;
    }
    if (read == AVERROR_EOF) {
      if (std::exchange(awaitsKey, false) && !takeHeldBeforeKey()) return;
      if (!endOfFile()) return;
      continue;
    }
    if (read < 0) return Fail(fmt::format("the file cannot be read ({})", av.Describe(read)));
    if (!picturesStart && packet->stream_index == video) {
      // The file is read from its start until then. Its streams' own starts may say nothing of it.
      const std::int64_t timestamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (timestamp != AV_NOPTS_VALUE) picturesStart = Seconds(timestamp, pictureStream.time_base) - filmStart;
    }
    if (awaitsKey) {
      if (packet->stream_index != video) {
        // Heard once the picture there is known to be decodable; a file that has none there is read again.
        const auto bytes = static_cast<std::size_t>(std::max(packet->size, 0));
        if (sounder && packet->stream_index == audio && beforeKeyBytes + bytes <= kMostPacketsBeforeKey) {
          if (Packet held = Owned(av.av_packet_alloc(), av.av_packet_free)) {
            av.av_packet_move_ref(held.get(), packet.get());
            beforeKey.push_back(std::move(held));
            beforeKeyBytes += bytes;
          }
        }
        av.av_packet_unref(packet.get());
        continue;
      }
      if (keySought > 0 && !(packet->flags & AV_PKT_FLAG_KEY)) {
        av.av_packet_unref(packet.get());
        continue;
      }
      const std::int64_t timestamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (keySought > 0 && timestamp != AV_NOPTS_VALUE &&
          Seconds(timestamp, pictureStream.time_base) - filmStart > seekTarget + 1e-6) {
        // Past the time: the key picture before it lies further back.
        av.av_packet_unref(packet.get());
        seekBack();
        continue;
      }
      awaitsKey = false;
      if (!takeHeldBeforeKey()) return;
    }
    if (!takePacket()) return;
  }
}

}  // namespace veltora
