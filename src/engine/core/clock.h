#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/slots.h"

namespace veltora {

/// Every measure of time. Times are seconds since the application started; a frame's length can be 0.
class FrameClock {
 public:
  float timeScale = 1;
  /// Frames per second of a recording: above 0, every frame has exactly that length, however long it really took.
  int captureRate = 0;
  float physicsStep = 0.02f;
  /// After a stall, scaled time moves on by no more than this.
  float longestFrame = 1.0f / 3;
  /// A wait between two frames longer than this is a pause, when the machine slept or the process was stopped: the
  /// frame after it lasts `longestFrame` in every time, real time among them, and the rest of the pause is not counted.
  /// A frame's own work, however long (a heavy load on the main thread), is no pause and counts whole, as does the
  /// start before the first frame.
  static constexpr double kLongestGap = 5;

  /// Where the clock reads the time: the machine's steady clock and its date, unless a test gives others.
  struct Source {
    std::function<std::chrono::steady_clock::time_point()> steady;
    std::function<std::chrono::system_clock::time_point()> date;
  };

  /// The scaled length of this frame; inside a physics step, the length of the step.
  float Delta() const { return inPhysicsStep_ ? physicsStep : delta_; }
  float UnscaledDelta() const { return unscaledDelta_; }
  /// Both stand still during a frame.
  double Time() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }
  /// Runs on during a frame, unless the clock is stepped.
  double RealTime() const;
  std::int64_t Frame() const { return frame_; }
  /// The date and time of day.
  std::chrono::system_clock::time_point Now() const;

  /// From now on every frame lasts `seconds` and real time passes only by frames. Nothing returns to the real clock.
  void SetStep(std::optional<double> seconds);
  /// Sets what `Now` gives at this moment; it runs on with real time and pauses alike.
  void SetNow(std::chrono::system_clock::time_point now);
  /// Reads the time from `source` from now on (an empty one is the machine's); times go on from where they are.
  void SetSource(Source source);

  // For the frame loop.
  void BeginFrame();
  /// The frame's work is done: what passes from here to the next frame is the wait between them.
  void EndFrame();
  /// True, with `Delta` giving the step, for as long as another physics step is due in this frame.
  bool NextPhysicsStep();

 private:
  std::chrono::steady_clock::time_point SteadyNow() const;

  Source source_;
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
  /// Seconds of pauses left out of real time, which a date set by `SetNow` still counts.
  double paused_ = 0;
  std::optional<std::chrono::system_clock::time_point> dateAtOrigin_;
  std::optional<double> step_;
  double realTimeOfFrame_ = 0;
  /// When the last frame's work ended, unless the clock is stepped or the frame never said.
  std::optional<double> realTimeOfFrameEnd_;
  double time_ = 0;
  double unscaledTime_ = 0;
  double physicsDebt_ = 0;
  float delta_ = 0;
  float unscaledDelta_ = 0;
  std::int64_t frame_ = 0;
  bool inPhysicsStep_ = false;
};

inline FrameClock& Clock() { return Slot<FrameClock>(); }

}  // namespace veltora
