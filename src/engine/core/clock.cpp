/*
 * Turns a steady clock into the times of a frame. `BeginFrame` measures what passed since the last
 * frame, leaves out pauses and moves real, unscaled and scaled time on; `NextPhysicsStep` then
 * spends the scaled time in fixed steps. `EndFrame` marks where work ended, so that the next
 * `BeginFrame` can tell work from waiting. Unstepped real time is the distance from `origin_`, so
 * a correction moves the origin.
 */
#include "engine/core/clock.h"

#include <algorithm>

#include "engine/core/maths.h"

namespace veltora {
namespace {

constexpr double kShortestPhysicsStep = 0.001;
constexpr float kFastestTimeScale = 100;

std::chrono::nanoseconds Duration(double seconds) {
  return std::chrono::nanoseconds(ToInt<std::int64_t>(seconds * 1e9));
}

}  // namespace

std::chrono::steady_clock::time_point FrameClock::SteadyNow() const {
  return source_.steady ? source_.steady() : std::chrono::steady_clock::now();
}

double FrameClock::RealTime() const {
  if (step_) return realTimeOfFrame_;
  return std::chrono::duration<double>(SteadyNow() - origin_).count();
}

std::chrono::system_clock::time_point FrameClock::Now() const {
  if (dateAtOrigin_) return *dateAtOrigin_ + Duration(RealTime() + paused_);
  return source_.date ? source_.date() : std::chrono::system_clock::now();
}

void FrameClock::SetNow(std::chrono::system_clock::time_point now) {
  dateAtOrigin_ = now - Duration(RealTime() + paused_);
}

void FrameClock::SetSource(Source source) {
  // Has to be read before the source changes, since the new one may count from another point.
  const double real = RealTime();
  source_ = std::move(source);
  if (!step_) origin_ = SteadyNow() - Duration(real);
}

void FrameClock::SetStep(std::optional<double> seconds) {
  // While stepped, the origin stood still; it is moved so that real time goes on from the last
  // stepped frame.
  if (step_ && !seconds) origin_ = SteadyNow() - Duration(realTimeOfFrame_);
  step_ = seconds;
}

void FrameClock::BeginFrame() {
  double elapsed = std::max(0.0, step_ ? *step_ : RealTime() - realTimeOfFrame_);
  // Only the wait after the last frame's work can be a pause; before the first frame the program was starting. Real
  // time read during that work is never taken back.
  const double work = frame_ == 0           ? elapsed
                      : realTimeOfFrameEnd_ ? std::clamp(*realTimeOfFrameEnd_ - realTimeOfFrame_, 0.0, elapsed)
                                            : 0;
  // Without a new `EndFrame`, the next frame must not measure its work by this old mark.
  realTimeOfFrameEnd_.reset();
  if (!step_ && elapsed - work > kLongestGap) {
    // Whatever waits, moves or counts down goes on after the pause from where it stood, as after a short stall.
    const double counted = longestFrame > 0 ? std::min<double>(longestFrame, kLongestGap) : 0;
    // With `longestFrame` at 1/3, 2 s of work and a wait of 60 s: about 59.67 s are left out and
    // the frame lasts 2.33 s. Moving the origin by the same amount keeps `RealTime` in step with
    // `realTimeOfFrame_`.
    const double left = elapsed - work - counted;
    origin_ += Duration(left);
    paused_ += left;
    elapsed = work + counted;
  }
  realTimeOfFrame_ += elapsed;
  const double unscaled = captureRate > 0 ? 1.0 / captureRate : elapsed;
  const double limited = captureRate > 0 || step_ ? unscaled : std::min<double>(unscaled, longestFrame);
  // A time scale of 0 or below stops scaled time; it never runs backwards.
  const double scaled = limited * (timeScale > 0 ? std::min(timeScale, kFastestTimeScale) : 0);
  unscaledDelta_ = static_cast<float>(unscaled);
  delta_ = static_cast<float>(scaled);
  unscaledTime_ += unscaled;
  time_ += scaled;
  physicsDebt_ += scaled;
  ++frame_;
}

void FrameClock::EndFrame() {
  if (!step_) realTimeOfFrameEnd_ = RealTime();
}

bool FrameClock::NextPhysicsStep() {
  // The lower bound keeps the loop finite when `physicsStep` is 0. A debt of 0.05 with steps of
  // 0.02 gives two steps, and about 0.01 stays for later frames. The caller must go on until this
  // gives false, which also returns `Delta` to the frame's length.
  const double step = std::max<double>(kShortestPhysicsStep, physicsStep);
  inPhysicsStep_ = physicsDebt_ >= step;
  if (inPhysicsStep_) physicsDebt_ -= step;
  return inPhysicsStep_;
}

}  // namespace veltora
