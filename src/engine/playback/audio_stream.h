#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace veltora {

/// Sound that arrives while it plays, such as a film's: stereo frames at the mixer's rate, queued by one thread and
/// taken by another. Any thread.
class AudioStream {
 public:
  explicit AudioStream(std::size_t capacityFrames);

  /// Queues as many frames of `stereo` as there is room for, and says how many.
  std::size_t Write(std::span<const float> stereo);
  std::size_t RoomFrames() const;
  std::size_t QueuedFrames() const;
  /// No more frames will come until the next `Restart`.
  void End();
  /// Forgets what is queued; the frames that come next start at `frame`.
  void Restart(std::int64_t frame);

  /// The frame that would be heard next.
  std::int64_t Position() const;
  bool HasEnded() const;
  /// Fills `stereo` from the queue, and with silence where the queue runs dry; only frames taken move the position.
  void Read(std::span<float> stereo);
  /// Drops up to `frames` frames, as if they had been heard.
  void Skip(std::size_t frames);
  /// Called on the reading thread whenever `Read` or `Skip` has taken frames, so that a writer waiting for room is
  /// woken then and sleeps while nothing is taken, as when its voice is paused. It must neither wait long nor
  /// allocate. Once setting another (or none) returns, the one before is not called again.
  void OnRoomMade(std::function<void()> made);

 private:
  void TellRoomMade();

  mutable std::mutex mutex_;
  /// Apart from `mutex_`, which the writer takes while it holds a lock that the call may take too.
  std::mutex roomMadeMutex_;
  std::function<void()> roomMade_;
  std::vector<float> ring_;
  std::size_t head_ = 0, queued_ = 0;  ///< In samples.
  std::int64_t position_ = 0;
  bool ended_ = false;
};

}  // namespace veltora
