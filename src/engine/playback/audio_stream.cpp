/*
 * Keeps interleaved stereo samples in a ring of fixed size: writing appends behind what is queued,
 * while reading and skipping take from the front and move the position on. One mutex guards that
 * state. Only whole frames of two samples move, so left and right stay in step.
 */
#include "engine/playback/audio_stream.h"

#include <algorithm>

namespace veltora {

// At least one frame, since the remainders taken by the ring's size would otherwise divide by
// zero.
AudioStream::AudioStream(std::size_t capacityFrames) : ring_(2 * std::max<std::size_t>(capacityFrames, 1)) {}

std::size_t AudioStream::Write(std::span<const float> stereo) {
  const std::scoped_lock lock(mutex_);
  // With 8 samples of ring and 6 queued, a span of 5 is cut to 4, then to the 2 that fit, and 1
  // frame is returned.
  const std::size_t count = std::min(stereo.size() / 2 * 2, ring_.size() - queued_);
  for (std::size_t i = 0; i < count; ++i) ring_[(head_ + queued_ + i) % ring_.size()] = stereo[i];
  queued_ += count;
  return count / 2;
}

std::size_t AudioStream::RoomFrames() const {
  const std::scoped_lock lock(mutex_);
  return (ring_.size() - queued_) / 2;
}

std::size_t AudioStream::QueuedFrames() const {
  const std::scoped_lock lock(mutex_);
  return queued_ / 2;
}

void AudioStream::End() {
  const std::scoped_lock lock(mutex_);
  ended_ = true;
}

void AudioStream::Restart(std::int64_t frame) {
  const std::scoped_lock lock(mutex_);
  head_ = queued_ = 0;
  position_ = std::max<std::int64_t>(frame, 0);
  ended_ = false;
}

std::int64_t AudioStream::Position() const {
  const std::scoped_lock lock(mutex_);
  return position_;
}

bool AudioStream::HasEnded() const {
  const std::scoped_lock lock(mutex_);
  return ended_ && queued_ == 0;
}

void AudioStream::Read(std::span<float> stereo) {
  std::size_t count = 0;
  {
    const std::scoped_lock lock(mutex_);
    count = std::min(stereo.size() / 2 * 2, queued_);
    for (std::size_t i = 0; i < count; ++i) stereo[i] = ring_[(head_ + i) % ring_.size()];
    std::fill(stereo.begin() + static_cast<std::ptrdiff_t>(count), stereo.end(), 0.f);
    head_ = (head_ + count) % ring_.size();
    queued_ -= count;
    position_ += static_cast<std::int64_t>(count / 2);
  }
  // Called with the lock released, since a callback asking this stream for its room would
  // otherwise lock the same mutex twice.
  if (count > 0) TellRoomMade();
}

void AudioStream::Skip(std::size_t frames) {
  std::size_t count = 0;
  {
    const std::scoped_lock lock(mutex_);
    count = std::min(2 * frames, queued_);
    head_ = (head_ + count) % ring_.size();
    queued_ -= count;
    position_ += static_cast<std::int64_t>(count / 2);
  }
  if (count > 0) TellRoomMade();
}

void AudioStream::OnRoomMade(std::function<void()> made) {
  const std::scoped_lock lock(roomMadeMutex_);
  roomMade_ = std::move(made);
}

void AudioStream::TellRoomMade() {
  // Held through the call, so replacing the callback waits for a running one; a callback must not
  // set another itself.
  const std::scoped_lock lock(roomMadeMutex_);
  if (roomMade_) roomMade_();
}

}  // namespace veltora
