/*
 * Records the pointers over a control and whether it is pressed, and each late frame turns these,
 * the selection and the interactable state into one wanted tint. When that tint changes, a fade
 * starts from the colour then showing and the following frames carry it on. The handlers only
 * record, so a hover or a press shows once OnLateFrame has run; enabling and disabling set the
 * tint without a fade.
 */
#include "engine/ui/controls/selectable.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {

void StateColors::Describe(TypeBuilder<StateColors>& type) {
  type.Fields(FIELD(normal), FIELD(highlighted), FIELD(pressed), FIELD(selected), FIELD(disabled), FIELD(fadeDuration));
}

void Selectable::Describe(TypeBuilder<Selectable>& type) {
  type.Fields(FIELD(interactable_), FIELD(transition), FIELD(targetGraphic), FIELD(colors), FIELD(tabStop),
              FIELD(focusFrame));
  type.Properties(PROPERTY(Interactable));
  type.Operations(OPERATION(Select));
}

bool Selectable::IsInteractable() const { return interactable_ && GroupsAllowInteraction(Owner()); }

bool Selectable::IsSelected() const { return Selection().Selected() == &Owner(); }

void Selectable::Select() {
  if (IsActiveAndEnabled()) Selection().Select(Owner());
}

void Selectable::OnPointerEnter(const PointerEvent& event) { hoveringPointers_.push_back(event.pointerId); }

void Selectable::OnPointerExit(const PointerEvent& event) { std::erase(hoveringPointers_, event.pointerId); }

void Selectable::OnPointerDown(const PointerEvent& event) { pressed_ |= event.IsLeft(); }

void Selectable::OnPointerUp(const PointerEvent& event) { pressed_ &= !event.IsLeft(); }

void Selectable::OnEnabled() {
  if (!targetGraphic) targetGraphic = Get<Graphic>();
  fade_ = 1;
  ShowTint(tintTo_ = WantedTint());
}

void Selectable::OnDisabled() {
  // The events that would end a hover or a press may not reach a disabled control, and left
  // standing they could make it look hovered or pressed when enabled again.
  hoveringPointers_.clear();
  pressed_ = false;
  ShowTint(kWhite);
  if (focusFrame) focusFrame->SetActive(false);
}

void Selectable::OnLateFrame() {
  if (focusFrame) {
    // One behind a dialog's veil takes no keys, and must not seem to.
    const bool shown = ShowsSelection() && IsInteractable() && !IsCovered(Owner());
    if (focusFrame->IsActiveSelf() != shown) focusFrame->SetActive(shown);
  }
  if (transition == Transition::None || !targetGraphic) return;
  if (const Color wanted = WantedTint(); wanted != tintTo_) {
    // A fade that is cut short goes on from the colour it had reached: halfway from 1 to 0.8 it
    // shows 0.9, and the new fade starts there instead of jumping.
    tintFrom_ = Lerp(tintFrom_, tintTo_, fade_);
    tintTo_ = wanted;
    fade_ = 0;
  }
  if (fade_ >= 1) return;
  fade_ = colors.fadeDuration > 0 ? fade_ + Clock().UnscaledDelta() / colors.fadeDuration : 1;
  ShowTint(Lerp(tintFrom_, tintTo_, fade_));
}

bool Selectable::ShowsSelection() const { return IsSelected() && Selection().WasMadeByKeyboard(); }

void Selectable::Flash() { flashEnd_ = Clock().UnscaledTime() + colors.fadeDuration; }

Color Selectable::WantedTint() const {
  // The order is the precedence: an unusable control looks disabled whatever else holds, and a
  // pressed one looks pressed though it is also hovered.
  if (!IsInteractable()) return colors.disabled;
  if (pressed_ || Clock().UnscaledTime() < flashEnd_) return colors.pressed;
  if (ShowsSelection()) return colors.selected;
  return hoveringPointers_.empty() ? colors.normal : colors.highlighted;
}

void Selectable::ShowTint(Color tint) {
  if (transition == Transition::Tint && targetGraphic) targetGraphic->SetTint(tint);
}

}  // namespace veltora
