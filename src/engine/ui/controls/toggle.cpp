#include "engine/ui/controls/toggle.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {

void ToggleGroup::Describe(TypeBuilder<ToggleGroup>& type) {
  type.Fields(FIELD(allowSwitchOff));
  type.Operations(OPERATION(SetAllTogglesOff));
}

void ToggleGroup::SetAllTogglesOff() { SwitchOffAllBut(nullptr); }

void ToggleGroup::SwitchOffAllBut(const Toggle* kept) {
  std::erase_if(members_, [this](const Ref<Toggle>& member) {
    if (!member) return true;
    if (member->group_ == this) return false;
    if (member->enrolledIn_ == Id()) member->enrolledIn_ = 0;
    return true;
  });
  for (const Ref<Toggle>& member : std::vector(members_)) {
    // A handler has made another choice, which has switched the rest off in its turn.
    if (kept && !kept->IsOn()) return;
    if (member && member.Get() != kept) member->Store(false, true);
  }
}

void Toggle::Describe(TypeBuilder<Toggle>& type) {
  type.Base<Selectable>();
  type.Fields(FIELD(isOn_), FIELD(group_), FIELD(graphic), FIELD(onValueChanged));
  type.Properties(PROPERTY(IsOn), PROPERTY(Group));
  type.Operations(OPERATION(SetIsOnWithoutNotify));
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
  group_ = std::move(group);
  Enrol();
  if (group_ && isOn_) group_->SwitchOffAllBut(this);
}

void Toggle::Enrol() {
  if (!group_ || enrolledIn_ == group_.Id()) return;
  if (!mayBeListed_ || std::ranges::count(group_->members_, Ref<Toggle>(this)) == 0)
    group_->members_.emplace_back(this);
  enrolledIn_ = group_.Id();
  mayBeListed_ = true;
}

void Toggle::Change(bool on, bool notify) {
  if (on == isOn_) return;
  Enrol();
  const bool groupHoldsIt = group_ && !group_->allowSwitchOff && group_->IsActiveAndEnabled() && IsActiveAndEnabled();
  if (!on && groupHoldsIt) {
    const auto otherOn = [this](const Ref<Toggle>& other) { return other && other != this && other->isOn_; };
    if (std::ranges::none_of(group_->members_, otherOn)) return;
  }
  if (!on || !group_) return Store(on, notify);

  isOn_ = true;
  group_->SwitchOffAllBut(this);
  if (isOn_ && notify) onValueChanged.Raise(true);
}

void Toggle::Store(bool on, bool notify) {
  if (std::exchange(isOn_, on) != on && notify) onValueChanged.Raise(on);
}

void Toggle::OnClick(const PointerEvent& event) {
  if (Obeys(event)) SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnabled() {
  Selectable::OnEnabled();
  ShowMark(isOn_ ? 1 : 0);
  SetGroup(group_);
}

void Toggle::OnLateFrame() {
  Selectable::OnLateFrame();
  const float wanted = isOn_ ? 1 : 0;
  if (markOpacity_ == wanted) return;
  ShowMark(
      MoveTowards(markOpacity_, wanted, colors.fadeDuration > 0 ? Clock().UnscaledDelta() / colors.fadeDuration : 1));
}

void Toggle::ShowMark(float opacity) {
  markOpacity_ = opacity;
  if (graphic) graphic->SetTint(kWhite.WithAlpha(opacity));
}

}  // namespace veltora
