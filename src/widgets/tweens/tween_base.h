#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace veltora {

class ActionsBehaviour;

/// Drives one normalised value towards 1 (forward) or 0 (reverse), a step in each frame in which it is enabled.
/// A play enables the component and its end disables it. Subclasses map the value onto their target.
class TweenBase : public Component {
 public:
  using Action = std::function<void()>;

  float duration = 5;
  bool playForwardDirection = true;
  bool doActionOnForwardFinished = false;
  Ref<ActionsBehaviour> onForwardFinished;
  bool doActionOnReverseFinished = false;
  Ref<ActionsBehaviour> onReverseFinished;
  bool autoStartOnEnable = false;
  bool loop = false;  ///< Plays back and forth without end.

  virtual float Value() const = 0;
  virtual void SetValue(float value) = 0;

  /// A play goes on from the present value and takes the matching share of `time`. Its action replaces the pending
  /// one, which then never runs. A play started from inside this tween's own completion action keeps its action.
  void PlayForward(float time, Action doOnceWhenFinish = {}) { Play(true, time, std::move(doOnceWhenFinish)); }
  void PlayForward(Action doOnceWhenFinish = {}) { Play(true, duration, std::move(doOnceWhenFinish)); }
  void PlayReverse(float time, Action doOnceWhenFinish = {}) { Play(false, time, std::move(doOnceWhenFinish)); }
  void PlayReverse(Action doOnceWhenFinish = {}) { Play(false, duration, std::move(doOnceWhenFinish)); }
  void Toggle() { Play(!playForwardDirection, duration, {}); }
  /// These show one end at once, and stop.
  void SampleBegin() { Sample(0); }
  void SampleEnd() { Sample(1); }
  /// Stays at the present value and drops the pending action.
  void Cancel();
  /// Binds the target anew.
  void InitBase();

  static void Describe(TypeBuilder<TweenBase>& type);

 protected:
  /// Binds the target, before its first use.
  virtual void Init() = 0;
  /// For an `Init` that finds no target. A later play runs to its end without touching anything.
  void ReportMissingTarget(std::string_view message);

 private:
  void OnEnabled() override;
  void OnFrame() override;

  void InitOnce();
  void Play(bool forward, float time, Action doOnceWhenFinish);
  void Sample(float value);
  void Finish();

  Action onFinish_;
  float currentDuration_ = 0;
  float elapsed_ = 0;
  bool isInit_ = false;
};

}  // namespace veltora
