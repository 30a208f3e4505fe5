/*
 * A button that repeats while held, and a group of sliders that share a whole. Pointer events,
 * disabling and the end of the repeat routine all pass through SetState, which keeps press and
 * release events in pairs. The group listens to its sliders and rescales the others when one
 * moves, under a lock that keeps its own writes from starting another round.
 */
#include "widgets/sliders/repeat_and_group.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"

namespace veltora {

void PushButtonRepeat::Describe(TypeBuilder<PushButtonRepeat>& type) {
  type.Fields(FIELD(m_RepeatDelay), FIELD(m_StartRepeatFrequency), FIELD(m_EndRepeatFrequency), FIELD(m_FrequencyRamp),
              FIELD(onPressEvent), FIELD(onRepeatEvent), FIELD(onReleaseEvent));
  type.Properties(PROPERTY(State));
}

void PushButtonRepeat::OnPointerDown(const PointerEvent&) {
  // A press on a control that is not interactable counts as released, which does nothing unless it
  // was held.
  SetState(!mySelectable_ || mySelectable_->IsInteractable());
}

void PushButtonRepeat::OnPointerUp(const PointerEvent&) { SetState(false); }

bool PushButtonRepeat::Blocked() const { return mySelectable_ && !mySelectable_->IsInteractable(); }

void PushButtonRepeat::SetState(bool pressed) {
  if (pressed == state_) return;
  state_ = pressed;
  currentCoroutine_.Stop();
  if (pressed) {
    // Stored before the event is raised, so a handler that releases the button stops this routine.
    currentCoroutine_ = Start(Repeat());
    onPressEvent.Raise();
  } else {
    currentCoroutine_ = {};
    onReleaseEvent.Raise();
  }
}

Routine PushButtonRepeat::Repeat() {
  co_await Seconds(m_RepeatDelay);
  float t = 0;
  while (!Blocked()) {
    onRepeatEvent.Raise();
    // The ramp counts from the first repetition, not from the press. With the defaults, t = 0
    // gives 2 a second and the next at 0.5 s; there the ramp is 0.1, the frequency 2.8, and the
    // next comes about 0.36 s later.
    const float ramp = m_FrequencyRamp > 0 ? Clamp01(t / m_FrequencyRamp) : 1;
    const float frequency = m_StartRepeatFrequency + (m_EndRepeatFrequency - m_StartRepeatFrequency) * ramp;
    // A frequency of 0 or less would never come round again; it repeats once a frame instead.
    const float next = t + (frequency > 0 ? 1 / frequency : 0);
    // Waiting at least one frame limits the repetitions to one per frame, however high the
    // frequency.
    do {
      co_await NextFrame();
      t += Clock().Delta();
    } while (t < next);
  }
  // Reached when the control stops being interactable while held, so the release event still
  // comes.
  SetState(false);
}

void SliderGroup::Describe(TypeBuilder<SliderGroup>& type) { type.Fields(FIELD(sliders), FIELD(onChanged)); }

void SliderGroup::OnEnabled() {
  for (std::size_t i = 0; i < sliders.size(); ++i) {
    if (sliders[i]) Listen(sliders[i]->onValueChanged, [this, i] { OnSliderChanged(i); });
  }
}

void SliderGroup::OnSliderChanged(std::size_t index) {
  // A slider that has left the list since the group listened to it no longer takes part.
  if (changeLock_ || index >= sliders.size() || !sliders[index]) return;
  changeLock_ = true;
  const float v = sliders[index]->NormalizedValue();
  float others = 0;
  for (std::size_t i = 0; i < sliders.size(); ++i) {
    if (i != index && sliders[i]) others += sliders[i]->NormalizedValue();
  }
  const float share = sliders.size() > 1 ? (1 - v) / static_cast<float>(sliders.size() - 1) : 0;
  for (std::size_t i = 0; i < sliders.size(); ++i) {
    if (i == index || !sliders[i]) continue;
    const float now = sliders[i]->NormalizedValue();
    // If 0.5, 0.3 and 0.2 become 0.6, 0.3 and 0.2, the others scale by 0.4 / 0.5 to 0.24 and 0.16.
    // Others all at 0 cannot be scaled, so each takes the even share.
    const float wanted = others != 0 ? (1 - v) / others * now : share;
    if (wanted != now) sliders[i]->SetNormalizedValue(wanted);
  }
  // Raised under the lock, when the values are final: a handler that moves a slider starts no new
  // round.
  onChanged.Raise();
  changeLock_ = false;
}

}  // namespace veltora
