#include "widgets/tweens/tween_base.h"

#include "engine/core/log.h"
#include "engine/core/maths.h"
#include "engine/core/type_builder.h"
#include "kit/actions/actions_object.h"

namespace veltora {

void TweenBase::Describe(TypeBuilder<TweenBase>& type) {
  type.Fields(FIELD(duration), FIELD(playForwardDirection), FIELD(doActionOnForwardFinished), FIELD(onForwardFinished),
              FIELD(doActionOnReverseFinished), FIELD(onReverseFinished), FIELD(autoStartOnEnable), FIELD(loop));
  type.Properties(PROPERTY_AS("mValue", Value, SetValue));
  type.Operations(OPERATION_AS("PlayForward", [](TweenBase& self) { self.PlayForward(); }),
                  OPERATION_AS("PlayReverse", [](TweenBase& self) { self.PlayReverse(); }), OPERATION(Toggle),
                  OPERATION(SampleBegin), OPERATION(SampleEnd), OPERATION(InitBase));
}

void TweenBase::InitBase() {
  currentDuration_ = duration;
  Init();
  isInit_ = true;
}

void TweenBase::InitOnce() {
  if (!isInit_) InitBase();
}

void TweenBase::ReportMissingTarget(std::string_view message) {
  LogError("{}: {}", ObjectPath(), message);
  SetEnabled(false);
}

void TweenBase::OnEnabled() {
  InitOnce();
  if (autoStartOnEnable) Play(playForwardDirection, duration, {});
}

void TweenBase::Play(bool forward, float time, Action doOnceWhenFinish) {
  InitOnce();
  currentDuration_ = time;
  playForwardDirection = forward;
  elapsed_ = (forward ? Value() : 1 - Value()) * time;
  // A value that reads back as no number, or the very start of an endless play, begins at the start.
  if (!(elapsed_ > -kInfinity)) elapsed_ = 0;
  onFinish_ = std::move(doOnceWhenFinish);
  SetEnabled(true);
}

void TweenBase::Sample(float value) {
  InitOnce();
  SetValue(value);
  playForwardDirection = value == 0;
  SetEnabled(false);
}

void TweenBase::Cancel() {
  onFinish_ = {};
  SetEnabled(false);
}

void TweenBase::OnFrame() {
  // Also a duration that is not a number, which no time would ever reach.
  if (!(currentDuration_ > 0) || !(elapsed_ < currentDuration_)) return Finish();
  const float progress = elapsed_ / currentDuration_;
  SetValue(playForwardDirection ? progress : 1 - progress);
  elapsed_ += Clock().Delta();
}

void TweenBase::Finish() {
  SetEnabled(false);
  SetValue(playForwardDirection ? 1 : 0);

  const bool runsActions = playForwardDirection ? doActionOnForwardFinished : doActionOnReverseFinished;
  const Ref<ActionsBehaviour> actions = playForwardDirection ? onForwardFinished : onReverseFinished;
  if (runsActions && actions) actions->Process();

  // Taken out before it runs: an action that starts another play with an action of its own keeps that one pending.
  if (const Action action = std::exchange(onFinish_, {})) Guarded(this, action);
  if (loop) Toggle();
}

}  // namespace veltora
