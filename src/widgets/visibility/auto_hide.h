#pragma once

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class CanvasGroup;

/// Shows a part of the interface while a finger rests on its own zone, or the pointer comes in or presses there, and
/// hides it again `autoHideDelay` seconds after the zone was last touched. A mouse alone counts only when it enters or
/// presses: its hover does not keep the target shown.
class UserInterfaceVisibilityController final : public Component,
                                                public PointerDownHandler,
                                                public PointerEnterHandler {
 public:
  Ref<CanvasGroup> target;
  bool disableTargetWhenNotVisible = true;
  float fadeDuration = 0.5f;
  float autoHideDelay = 3;
  EventHook<> onActive, onInactive;

  bool State() const { return state_; }
  void SetState(bool shown);
  bool HoverState() const { return hoverState_; }
  void SetHoverState(bool hovered);

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerEnter(const PointerEvent& event) override;

  static void Describe(TypeBuilder<UserInterfaceVisibilityController>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void Apply();
  bool IsTouched() const;

  bool state_ = false;
  bool hoverState_ = false;
  RoutineHandle autoHide_;
};

}  // namespace veltora
