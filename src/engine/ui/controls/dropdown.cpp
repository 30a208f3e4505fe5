/*
 * Keeps a chosen index within a list of options, shows that option on the caption, and opens or
 * closes the list that offers the others. SetValueWithoutNotify is where the index is clamped and
 * the caption redrawn; SetValue adds the event, and SetOptions and OnEnabled pass the old index
 * through it again. Clicks and submits lead to Show, which does nothing without options or while
 * the control cannot be used.
 */
#include "engine/ui/controls/dropdown.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/dropdown_list.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"

namespace veltora {

void DropdownOption::Describe(TypeBuilder<DropdownOption>& type) {
  type.Fields(FIELD(text), FIELD(image));
  type.Shorthand("text");
}

void ShowOption(const DropdownOption& option, const Ref<LabelBase>& label, const Ref<Image>& image) {
  if (label) label->SetText(option.text);
  if (!image) return;
  image->SetSprite(option.image);
  image->SetEnabled(option.image != nullptr);
}

void DropdownBase::Describe(TypeBuilder<DropdownBase>& type) {
  type.Base<Selectable>();
  type.Fields(FIELD(captionText), FIELD(captionImage), FIELD(listTemplate), FIELD(itemText), FIELD(itemImage),
              FIELD(options_), FIELD(value_), FIELD(onValueChanged));
  type.Properties(PROPERTY(Value));
  type.Operations(OPERATION(SetValueWithoutNotify), OPERATION(ClearOptions), OPERATION(Show), OPERATION(Hide));
}

void DropdownBase::SetValue(int index) {
  const int before = value_;
  SetValueWithoutNotify(index);
  // NOLINTNEXTLINE(readability-redundant-casting): a copy, which a handler's change cannot alter
  if (value_ != before) onValueChanged.Raise(int{value_});
}

void DropdownBase::SetValueWithoutNotify(int index) {
  // With three options 7 becomes 2; with none the upper bound is max(-1, 0), so the value becomes
  // 0.
  value_ = Clamp(index, 0, std::max(static_cast<int>(options_.size()) - 1, 0));
  ShowOption(options_.empty() ? DropdownOption() : options_[value_], captionText, captionImage);
}

void DropdownBase::SetOptions(std::vector<DropdownOption> options) {
  // The items of an open list hold indices into the old options, so it must go first.
  Hide();
  options_ = std::move(options);
  SetValueWithoutNotify(value_);
}

bool DropdownBase::IsOpen() const { return list_ && list_->IsActiveAndEnabled(); }

void DropdownBase::Show() {
  if (IsOpen() || options_.empty() || !IsActiveAndEnabled() || !IsInteractable()) return;
  list_ = DropdownList::Open(*this);
}

void DropdownBase::Hide() {
  if (const Ref<DropdownList> list = std::exchange(list_, nullptr)) list->Close();
}

void DropdownBase::OnEnabled() {
  Selectable::OnEnabled();
  // The template only serves as a pattern: DropdownList::Open copies it and activates the copy.
  if (listTemplate) listTemplate->Owner().SetActive(false);
  SetValueWithoutNotify(value_);
}

void DropdownBase::OnDisabled() {
  Selectable::OnDisabled();
  Hide();
}

void DropdownBase::OnClick(const PointerEvent& event) {
  if (Obeys(event)) Show();
}

}  // namespace veltora
