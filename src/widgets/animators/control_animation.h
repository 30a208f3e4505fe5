#pragma once

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"

namespace veltora {

class Animator;
class AudioSource;
class PointerTrigger;
class Slider;
class TransformGestureBase;

/// Ties the current state of an animator (layer 0) and an optional soundtrack to a slider. While the animation plays
/// the slider follows it; while the user holds the slider, the animation and the sound follow it and stay paused.
/// The slider's object needs a `PointerTrigger`, through which the presses are heard.
class ControlAnimation final : public Component {
 public:
  enum class EnabledAction { Nothing, SetAnimeToSliderValue, SetSliderToAnimeValue };

  Ref<Animator> myAnimator;
  Ref<AudioSource> source;  ///< Optional.
  Ref<Slider> slider;
  EnabledAction doOnEnable = EnabledAction::Nothing;
  EventHook<> onControllerActive, onControllerInactive;

  /// The last progress applied, from 0 to 1.
  float Progress() const { return progress_; }
  /// Skips a value equal to the last one. Drives the animator while pressed, else the slider.
  void SetProgress(float p);
  float GetProgress() const { return progress_; }
  /// Drives both, whatever the last value.
  void ForceProgress(float p);

  bool Pause() const { return pause_; }
  void SetPause(bool pause);
  bool IsPressed() const { return isPressed_; }
  void SetIsPressed(bool pressed) { isPressed_ = pressed; }

  /// The normalised time of the current state; it grows past 1 on a looping state.
  float GetAnimatorProgress() const;
  /// Plays the current state again from there, and moves the sound to the same moment.
  void SetAnimatorProgress(float p);
  float GetSliderProgress() const;
  void SetSliderProgress(float p);

  void OnPointerDown();
  void OnPointerUp();

  static void Describe(TypeBuilder<ControlAnimation>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  float progress_ = 0;
  float currentSpeed_ = 1;
  bool pointerDownPauseStatus_ = false;
  bool isPressed_ = false;
  int pointersDown_ = 0;  ///< Fingers holding the slider.
  bool pause_ = false;
};

/// Scrubs a `ControlAnimation` with a pan of exactly `touchNumber` fingers, through the transform gesture on its
/// object. The length of the move counts; its direction comes from the horizontal part. The animation stays paused.
class TouchControlAnimation final : public Component {
 public:
  Ref<ControlAnimation> controller;
  int touchNumber = 3;
  Vec2 speed{1, 1};  ///< Progress per screen width or height of movement.

  static void Describe(TypeBuilder<TouchControlAnimation>& type);

 private:
  void OnEnabled() override;
  /// A gesture whose fingers all lift at once, or that is cut short, ends here: the next one starts from the
  /// animation's progress of that moment.
  void OnDisabled() override { gestureActive_ = false; }
  void OnTransformed();

  Ref<TransformGestureBase> panGesture_;
  bool isInit_ = false;
  bool gestureActive_ = false;
  float currentProgress_ = 0;
};

}  // namespace veltora
