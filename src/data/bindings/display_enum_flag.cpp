#include "data/bindings/display_enum_flag.h"

#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/label.h"

namespace veltora {

void DisplayEnumFlag::Describe(TypeBuilder<DisplayEnumFlag>& type) {
  type.Fields(FIELD(itemModel));
  type.Operations(OPERATION(Refresh));
}

void DisplayEnumFlag::SetFlag(std::shared_ptr<EnumFlag> flag) {
  if (flag == flag_) return;
  flag_ = std::move(flag);
  Refresh();
}

void DisplayEnumFlag::Refresh() {
  for (const Row& row : std::exchange(rows_, {})) {
    if (row.object) row.object->Destroy();
  }
  const std::shared_ptr<EnumFlag> flag = flag_;
  if (!flag || !flag->enumData) return;
  for (const std::string& key : flag->enumData->All()) {
    const Ref<SceneObject> object = Instantiate(itemModel, Owner());
    object->SetActive(true);
    const Ref<Toggle> toggle = object->GetInChildren<Toggle>();
    rows_.push_back({object, toggle});
    // A row that lacks its label or its toggle still takes its place, so that the rows keep the keys' order.
    if (const Ref<Label> label = object->GetInChildren<Label>()) label->SetText(key);
    if (!toggle) continue;
    toggle->SetIsOn(flag->IsSelected(key, false));
    toggle->onValueChanged.Add(this, &DisplayEnumFlag::RefreshValue);
  }
}

void DisplayEnumFlag::RefreshValue() {
  if (!flag_ || !flag_->enumData) return;
  flag_->selected.clear();
  for (int i = 0; i < flag_->enumData->Count() && i < std::ssize(rows_); ++i) {
    if (rows_[i].toggle && rows_[i].toggle->IsOn()) flag_->selected.push_back(flag_->enumData->At(i));
  }
  if (const std::function<void()> notify = onChange) notify();
}

}  // namespace veltora
