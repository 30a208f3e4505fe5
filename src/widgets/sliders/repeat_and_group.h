#pragma once

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class Selectable;
class Slider;

/// Makes a pressed control repeat an action, ever faster while it is held: the first repetition comes after
/// `m_RepeatDelay`, then they come at `m_StartRepeatFrequency` a second, rising to `m_EndRepeatFrequency` over
/// `m_FrequencyRamp` seconds. A control that is not interactable does not repeat.
class PushButtonRepeat final : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  float m_RepeatDelay = 1;
  float m_StartRepeatFrequency = 2;
  float m_EndRepeatFrequency = 10;
  float m_FrequencyRamp = 5;
  EventHook<> onPressEvent, onRepeatEvent, onReleaseEvent;

  bool State() const { return state_; }
  void SetState(bool pressed);

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

  static void Describe(TypeBuilder<PushButtonRepeat>& type);

 private:
  void OnEnabled() override { mySelectable_ = Get<Selectable>(); }
  void OnDisabled() override { SetState(false); }
  bool Blocked() const;
  Routine Repeat();

  Ref<Selectable> mySelectable_;
  RoutineHandle currentCoroutine_;
  bool state_ = false;
};

/// Sliders that share one whole: their normalised values add up to 1, and moving one shares what is left among the
/// others in proportion to their values, or evenly when they are all at 0.
class SliderGroup final : public Component {
 public:
  std::vector<Ref<Slider>> sliders;
  EventHook<> onChanged;

  static void Describe(TypeBuilder<SliderGroup>& type);

 private:
  void OnEnabled() override;
  void OnSliderChanged(std::size_t index);

  bool changeLock_ = false;
};

}  // namespace veltora
