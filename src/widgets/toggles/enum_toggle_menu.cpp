/*
 * Builds a menu of toggles from the values of an enum, and separately drives a group of toggles
 * from one button. The menu is rebuilt whole on each Refresh: one prefab copy for each value,
 * bound to that value and labelled with it. In the group, items add themselves to a LocalizeToggle
 * when enabled and report each toggle change to it. It recounts the items each time instead of
 * keeping a tally, and picks its icon from the result.
 */
#include "widgets/toggles/enum_toggle_menu.h"

#include "data/bindings/toggle_bindings.h"
#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "engine/ui/text/localized_label.h"

namespace veltora {

void EnumToggleSwitcherMenu::Describe(TypeBuilder<EnumToggleSwitcherMenu>& type) {
  type.Fields(FIELD(prefab), FIELD(parent), FIELD(enumVariable), FIELD(currentVariable), FIELD(autobindText),
              FIELD(translateText));
  type.Operations(OPERATION(Refresh));
}

void EnumToggleSwitcherMenu::Clear() {
  for (const Ref<SceneObject>& entry : instanciatedList_) {
    // An entry may have been destroyed elsewhere since it was made.
    if (entry) entry->Destroy();
  }
  instanciatedList_.clear();
}

void EnumToggleSwitcherMenu::Refresh() {
  // Clearing comes before the check, so a missing prefab or enum leaves an empty menu, not an
  // outdated one.
  Clear();
  if (!prefab || !enumVariable) return;
  for (const std::string& key : enumVariable->All()) {
    const Ref<SceneObject> entry = Instantiate(prefab, parent);
    instanciatedList_.push_back(entry);
    const Ref<ToggleEnumBinding> binding = entry->GetInChildren<ToggleEnumBinding>();
    if (binding) {
      binding->data = EnumState{enumVariable, key};
      binding->bindedValue = currentVariable;
    }
    if (autobindText) Label(*entry, key);
    // Last, so that the binding refreshes with its value and variable already set.
    if (binding) binding->ForceRefresh();
  }
}

void EnumToggleSwitcherMenu::Label(SceneObject& entry, const std::string& key) const {
  const auto show = [&](auto label) {
    if (!label) return;
    if (translateText) {
      // The key itself serves as the localisation term, and the component is added if the label
      // has none.
      label->Owner().template GetOrAdd<LocalizedLabel>()->SetTerm(key);
    } else {
      label->SetText(key);
    }
  };
  // Inside this class the plain name Label means the method, hence the qualified type. Both kinds
  // of label are filled if the entry has both.
  show(entry.GetInChildren<veltora::Label>(Search::WithInactive));
  show(entry.GetInChildren<RichLabel>(Search::WithInactive));
}

void LocalizeToggle::Describe(TypeBuilder<LocalizeToggle>& type) {
  type.Fields(FIELD(localizeBtn), FIELD(iconBtn), FIELD(spriteAllChecked), FIELD(spriteNone), FIELD(spriteSomeChecked));
  type.Operations(OPERATION(Refresh), OPERATION(OnClickButton));
}

void LocalizeToggle::OnEnabled() {
  if (!localizeBtn) localizeBtn = Get<Button>();
  if (localizeBtn) Listen(localizeBtn->onClick, &LocalizeToggle::OnClickButton);
  Refresh();
}

void LocalizeToggle::Add(LocalizeToggleItem& item) {
  // Items add themselves on each enabling, so a repeated call must not list one twice.
  if (std::ranges::find(items_, Ref<LocalizeToggleItem>(&item)) != items_.end()) return;
  items_.emplace_back(&item);
  Refresh();  // Or the icon would show the group without this item until a toggle changes.
}

void LocalizeToggle::Remove(LocalizeToggleItem& item) {
  // Empty references go too, so a destroyed item cannot linger in the count.
  std::erase_if(items_, [&item](const Ref<LocalizeToggleItem>& known) { return !known || known.Get() == &item; });
  Refresh();
}

int LocalizeToggle::CountOn() const {
  return static_cast<int>(std::ranges::count_if(items_, [](const auto& item) { return item && item->State(); }));
}

void LocalizeToggle::Refresh() {
  std::erase(items_, nullptr);  // Destroyed items leave the group.
  const int on = CountOn();
  if (iconBtn) {
    // Zero is tested first, so an empty group shows the none sprite. With 3 items, 1 or 2 on gives
    // the mixed sprite and 3 the full one.
    iconBtn->SetSprite(on == 0 ? spriteNone : on == std::ssize(items_) ? spriteAllChecked : spriteSomeChecked);
  }
}

void LocalizeToggle::OnClickButton() {
  std::erase(items_, nullptr);
  // A mixed group is switched fully on first: 2 of 3 on becomes 3 on, and the next click turns all
  // off.
  const bool allOn = CountOn() == std::ssize(items_);
  // Setting a toggle can lead back into Refresh, which erases from the list, so the loop runs over
  // a copy.
  for (const Ref<LocalizeToggleItem>& item : std::vector(items_)) {
    if (item) item->ForceToggleState(!allOn);
  }
  Refresh();
}

void LocalizeToggleItem::Describe(TypeBuilder<LocalizeToggleItem>& type) {
  type.Fields(FIELD(localizeToggle_));
  type.Operations(OPERATION(State), OPERATION(ForceToggleState), OPERATION(OnToggleChanged));
}

void LocalizeToggleItem::OnEnabled() {
  if (!localizeToggle_) localizeToggle_ = FindFirst<LocalizeToggle>();
  if (localizeToggle_) localizeToggle_->Add(*this);
  toggle_ = Get<Toggle>();
  if (toggle_) Listen(toggle_->onValueChanged, &LocalizeToggleItem::OnToggleChanged);
}

void LocalizeToggleItem::OnDestroyed() {
  // Only destruction takes an item out of the group; a disabled one still counts.
  if (localizeToggle_) localizeToggle_->Remove(*this);
}

// An item without a toggle counts as off, so it keeps its group from ever being all on.
bool LocalizeToggleItem::State() const { return toggle_ && toggle_->IsOn(); }

void LocalizeToggleItem::ForceToggleState(bool state) {
  if (toggle_) toggle_->SetIsOn(state);
}

void LocalizeToggleItem::OnToggleChanged(bool /*on*/) {
  if (localizeToggle_) localizeToggle_->Refresh();
}

}  // namespace veltora
