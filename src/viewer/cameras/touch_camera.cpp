/*
 * Turns the transform gesture and the mouse wheel of a camera's object into calls of the virtual
 * handlers that a derived camera overrides. `ListenToInput` comes first, because it finds the
 * gesture that the drag helpers read. Two further helpers serve inertia: one measures the speed at
 * release over a short window, the other fades a speed at the same pace whatever the frame rate.
 */
#include "viewer/cameras/touch_camera.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>

#include "engine/render/components/camera.h"

namespace veltora {
namespace {

constexpr float kWheelPerNotch = 0.1f;
/// The most steps that one frame's turn of the wheel is taken in.
constexpr float kMostWheelSteps = 64;

void ReportMissingKinds(const TransformGestureBase& gesture, TransformKinds needed, std::string_view logTag) {
  static constexpr std::pair<TransformKinds, std::string_view> kKinds[] = {{TransformKinds::Translation, "Translation"},
                                                                           {TransformKinds::Rotation, "Rotation"},
                                                                           {TransformKinds::Scaling, "Scaling"}};
  std::vector<std::string_view> missing;
  for (const auto& [kind, name] : kKinds) {
    // Or-ing a kind into the needed set changes nothing exactly when the set already holds it.
    if ((needed | kind) == needed && !gesture.Recognises(kind)) missing.push_back(name);
  }
  if (!missing.empty()) LogError("{}The gesture is not set to {}", logTag, fmt::to_string(fmt::join(missing, ", ")));
}

}  // namespace

void ReleaseSpeed::Start(double now) {
  start_ = now;
  steps_.clear();
}

void ReleaseSpeed::Add(double now, Vec2 step) {
  // Steps older than the window go as new ones come, so a long drag does not make the list grow
  // without end.
  std::erase_if(steps_, [&](const auto& entry) { return entry.first < now - kWindowSeconds; });
  steps_.emplace_back(now, step);
}

Vec2 ReleaseSpeed::At(double now) const {
  if (now <= start_) return {};
  Vec2 moved{};
  for (const auto& [time, step] : steps_) {
    // Checked again here, since time may have passed after the last step: a finger that rested
    // longer than the window gives zero.
    if (time >= now - kWindowSeconds) moved += step;
  }
  // Divides by the whole window even when the drag was shorter: 0.03 moved within 0.05 s gives 0.2
  // per second, not 0.6.
  return moved / static_cast<float>(kWindowSeconds);
}

float Decay(float perFrame, float seconds) {
  constexpr float kFramesPerSecond = 60;
  // With 0.9 left per frame, 1/30 s leaves 0.9 squared, 0.81, the same as two frames of 1/60 s.
  // The clamps keep a speed from growing or changing sign.
  return std::pow(std::clamp(perFrame, 0.0f, 1.0f), std::max(seconds, 0.0f) * kFramesPerSecond);
}

void TouchCamera::ListenToInput(TransformKinds needed, std::string_view logTag) {
  // The gesture is looked up, and its missing kinds reported, only once; the listeners are added
  // again at each enable.
  if (!gesture_) {
    gesture_ = Require<TransformGestureBase>();
    ReportMissingKinds(*gesture_, needed, logTag);
  }
  Listen(gesture_->onStarted, &TouchCamera::OnGestureStarted);
  Listen(gesture_->onTransformed, &TouchCamera::OnGestureStep);
  Listen(gesture_->onCompleted, &TouchCamera::OnGestureCompleted);
  Listen(Recognizer().pointersUpdated, &TouchCamera::ReadWheel);
}

void TouchCamera::ReadWheel(const PointerList& pointers) {
  for (const Pointer* pointer : pointers) {
    if (pointer->kind != PointerKind::Mouse || pointer->hit.target != &Owner()) continue;
    const float notches = pointer->scrollDelta.y;
    if (notches == 0 || !std::isfinite(notches)) continue;
    // A wheel spun hard brings many notches in one frame. Each takes its step from where the one before left the
    // camera, as when they come frames apart, so that ten notches and more towards a point never carry it past.
    const float steps = std::clamp(std::ceil(std::abs(notches)), 1.0f, kMostWheelSteps);
    for (int step = 0; step < static_cast<int>(steps); ++step) {
      // The parts add up to the whole turn: 2.5 notches make three steps of about 0.083. Past 64
      // notches the steps grow instead of their number, so 128 notches make 64 steps of 0.2.
      OnWheel(notches / steps * kWheelPerNotch, pointer->position);
    }
  }
}

Vec2 TouchCamera::DragDelta() const {
  return gesture_->NormalizedScreenPosition() - gesture_->PreviousNormalizedScreenPosition();
}

bool TouchCamera::IsRightButtonDrag() {
  const PointerList pointers = Recognizer().Pointers();
  return !pointers.empty() && pointers.front()->buttons == ButtonState::SecondHeld;
}

Vec2 TouchCamera::SpeedFromFieldOfView() const {
  const Camera& camera = Require<Camera>();
  // For example, an aspect of 1.5 and a field of view of 60 give 90 degrees across and 60 up.
  return Vec2(camera.Aspect(), 1) * camera.fieldOfView;
}

}  // namespace veltora
