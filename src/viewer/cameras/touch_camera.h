#pragma once

#include <utility>
#include <vector>

#include "engine/input/gestures/transform_gestures.h"

namespace veltora {

/// The speed of a drag as it is let go: what it moved in its last 0.15 s, so that the frame rate, a
/// pointer that jumps in one event, and a finger that rests before lifting give no fling of their own.
class ReleaseSpeed {
 public:
  static constexpr double kWindowSeconds = 0.15;

  void Start(double now);
  void Add(double now, Vec2 step);
  /// Per second; nothing when the clock has not moved since the drag started.
  Vec2 At(double now) const;

 private:
  double start_ = 0;
  std::vector<std::pair<double, Vec2>> steps_;
};

/// What is left of a speed after `seconds` when `perFrame` is left of it after each sixtieth of a second.
float Decay(float perFrame, float seconds);

/// The base of the components that steer the camera of their object by the transform gesture of that object.
class TouchCamera : public Component {
 protected:
  /// Inertia slower than this stops.
  static constexpr float kStopSpeed = 0.01f;

  /// For `OnEnabled`: has the handlers below called until the component is disabled. The first call reports the
  /// `needed` transforms that the gesture is not set to, after `logTag`.
  void ListenToInput(TransformKinds needed, std::string_view logTag = "");

  virtual void OnGestureStarted() {}
  virtual void OnGestureStep() = 0;
  virtual void OnGestureCompleted() {}
  /// The wheel turned over this object. `wheel` is 0.1 for each notch away from the user; `position` is in pixels.
  virtual void OnWheel(float /*wheel*/, Vec2 /*position*/) {}

  const TransformGestureBase& Touch() const { return *gesture_; }
  bool IsTouched() const { return gesture_ && gesture_->PointerCount() > 0; }
  /// The gesture's step, in fractions of the screen.
  Vec2 DragDelta() const;
  /// Only while the right button is held alone, and not in the frames of its press and release.
  static bool IsRightButtonDrag();
  /// The degrees by which a drag across the whole screen turns the view by about one screen.
  Vec2 SpeedFromFieldOfView() const;

 private:
  void ReadWheel(const PointerList& pointers);

  Ref<TransformGestureBase> gesture_;
};

}  // namespace veltora
