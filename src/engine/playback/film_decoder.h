#pragma once

#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>

#include "engine/formats/image.h"
#include "engine/playback/audio_stream.h"

namespace veltora {

/// Decodes one film on a thread of its own: its pictures into a short queue, its sound (stereo, at the mixer's rate)
/// into a stream, a little ahead of where it is shown and heard. For the main thread; the stream is read elsewhere.
class FilmDecoder {
 public:
  struct Facts {
    Int2 size;
    double length = 0;     ///< Seconds.
    double frameRate = 0;  ///< Pictures a second; 0 when the file does not say.
    bool hasSound = false;
  };
  struct Picture {
    double seconds = 0;
    Bitmap pixels;  ///< Rows from the bottom.
  };

  /// Starts opening `path` at once. `sound` receives the sound from the start, and anew after each seek.
  FilmDecoder(std::string path, std::shared_ptr<AudioStream> sound);
  /// Waits for the thread, which stops at its next step.
  ~FilmDecoder();
  FilmDecoder(const FilmDecoder&) = delete;
  FilmDecoder& operator=(const FilmDecoder&) = delete;

  /// Once the file is open.
  std::optional<Facts> GetFacts() const;
  /// Why the film cannot be played; once set, nothing more comes.
  std::optional<std::string> GetError() const;

  /// Forgets the pictures and the sound queued, and decodes from `seconds` on. The first picture that comes next is
  /// the one showing at that time.
  void Seek(double seconds);
  /// Whether the pictures queued since the last seek are those at its time.
  bool IsSeeking() const;
  /// The next picture of the current position, if it has been decoded.
  std::optional<Picture> Next();
  /// Gives back the pixels of a picture that was shown or passed over, for a later picture to be decoded into.
  void Recycle(Bitmap pixels);
  /// When that picture shows.
  std::optional<double> NextTime() const;
  /// Nothing is queued, and the end of the file has been reached.
  bool HasEnded() const;
  /// So many pictures wait that decoding has stopped, and no sound is queued: the file interleaves its pictures and
  /// sound too loosely to play in step, so its pictures must move on by themselves.
  bool IsStalled() const;

 private:
  struct Codec;
  struct Conversion;

  void Run();
  void Decode();
  void Fail(std::string reason);

  const std::string path_;
  const std::shared_ptr<AudioStream> sound_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Facts> facts_;
  std::optional<std::string> error_;
  std::deque<Picture> pictures_;
  std::vector<Bitmap> spares_;
  std::optional<double> seekTo_;   ///< Asked for, not yet started.
  std::optional<double> seeking_;  ///< Started: pictures before this time are dropped.
  std::size_t mostPictures_ = 1, mostSpares_ = 1;
  bool ended_ = false, stopping_ = false;
  std::thread thread_;
};

}  // namespace veltora
