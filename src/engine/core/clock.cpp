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

double FrameClock::RealTime() const {
  if (step_) return realTimeOfFrame_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

std::chrono::system_clock::time_point FrameClock::Now() const {
  return dateAtOrigin_ ? *dateAtOrigin_ + Duration(RealTime()) : std::chrono::system_clock::now();
}

void FrameClock::SetNow(std::chrono::system_clock::time_point now) { dateAtOrigin_ = now - Duration(RealTime()); }

void FrameClock::SetStep(std::optional<double> seconds) {
  if (step_ && !seconds) origin_ = std::chrono::steady_clock::now() - Duration(realTimeOfFrame_);
  step_ = seconds;
}

void FrameClock::BeginFrame() {
  const double elapsed = std::max(0.0, step_ ? *step_ : RealTime() - realTimeOfFrame_);
  realTimeOfFrame_ += elapsed;
  const double unscaled = captureRate > 0 ? 1.0 / captureRate : elapsed;
  const double limited = captureRate > 0 || step_ ? unscaled : std::min<double>(unscaled, longestFrame);
  const double scaled = limited * (timeScale > 0 ? std::min(timeScale, kFastestTimeScale) : 0);
  unscaledDelta_ = static_cast<float>(unscaled);
  delta_ = static_cast<float>(scaled);
  unscaledTime_ += unscaled;
  time_ += scaled;
  physicsDebt_ += scaled;
  ++frame_;
}

bool FrameClock::NextPhysicsStep() {
  const double step = std::max<double>(kShortestPhysicsStep, physicsStep);
  inPhysicsStep_ = physicsDebt_ >= step;
  if (inPhysicsStep_) physicsDebt_ -= step;
  return inPhysicsStep_;
}

}  // namespace veltora
