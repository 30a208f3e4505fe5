#include "widgets/scale/layout_scale.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/text/label.h"

namespace veltora {
namespace {

/// Paddings are whole units, cut towards zero.
Padding Scaled(const Padding& padding, float scale) {
  return {std::trunc(padding.left * scale), std::trunc(padding.top * scale), std::trunc(padding.right * scale),
          std::trunc(padding.bottom * scale)};
}

template <class T>
Ref<T> TakeOwn(Ref<T>& field, const Component& self) {
  if (!field) field = self.Get<T>();
  if (!field) LogError("{} has no {} to scale", self.Name(), NameOfType(typeid(T)));
  return field;
}

}  // namespace

void LayoutScale::Describe(TypeBuilder<LayoutScale>& type) {
  type.Fields(FIELD(scale));
  type.Operations(OPERATION(Init), OPERATION(RefreshScale));
}

void LayoutScale::Init() {
  if (!scale) return;
  if (heard_ != scale) {
    if (heard_) heard_->onChanged.RemoveAll(this);
    heard_ = scale;
    scale->onChanged.Add(this, [this] { RefreshScale(); });
  }
  RefreshScale();
}

void LayoutScale::OnDestroyed() {
  if (heard_) heard_->onChanged.RemoveAll(this);
}

void LayoutScale::RefreshScale() {
  for (SceneObject* object = &Owner(); object; object = object->Parent().Get()) {
    if (Rectangle::Of(*object)) {
      RebuildLayout(*object);
      return;
    }
  }
}

void LinearGroupScale::Describe(TypeBuilder<LinearGroupScale>& type) { type.Base<LayoutScale>(); }

void LinearGroupScale::Remember(const Ref<LinearGroup>& group) {
  if (!group) return;
  if (RememberOnce()) {
    group_ = group;
    padding_ = group_->padding;
    spacing_ = group_->spacing;
  }
  LayoutScale::Init();
}

void LinearGroupScale::RefreshScale() {
  if (!group_) return;
  group_->padding = Scaled(padding_, Scale());
  group_->spacing = spacing_ * Scale();
  group_->MarkDirty();
  LayoutScale::RefreshScale();
}

void VeltoraHorizontalLayoutScale::Describe(TypeBuilder<VeltoraHorizontalLayoutScale>& type) {
  type.Base<LinearGroupScale>();
  type.Fields(FIELD(horizontalLayoutGroup));
}

void VeltoraHorizontalLayoutScale::Init() { Remember(TakeOwn(horizontalLayoutGroup, *this)); }

void VeltoraVerticalLayoutScale::Describe(TypeBuilder<VeltoraVerticalLayoutScale>& type) {
  type.Base<LinearGroupScale>();
  type.Fields(FIELD(verticalLayout));
}

void VeltoraVerticalLayoutScale::Init() { Remember(TakeOwn(verticalLayout, *this)); }

void VeltoraFlowLayoutScale::Describe(TypeBuilder<VeltoraFlowLayoutScale>& type) {
  type.Base<LayoutScale>();
  type.Fields(FIELD(flowLayoutGroup));
}

void VeltoraFlowLayoutScale::Init() {
  if (!TakeOwn(flowLayoutGroup, *this)) return;
  if (RememberOnce()) {
    padding_ = flowLayoutGroup->padding;
    spacing_ = flowLayoutGroup->spacing;
  }
  LayoutScale::Init();
}

void VeltoraFlowLayoutScale::RefreshScale() {
  if (!flowLayoutGroup) return;
  flowLayoutGroup->padding = Scaled(padding_, Scale());
  flowLayoutGroup->spacing = spacing_ * Scale();
  flowLayoutGroup->MarkDirty();
  LayoutScale::RefreshScale();
}

void VeltoraGridLayoutScale::Describe(TypeBuilder<VeltoraGridLayoutScale>& type) {
  type.Base<LayoutScale>();
  type.Fields(FIELD(gridLayout));
}

void VeltoraGridLayoutScale::Init() {
  if (!TakeOwn(gridLayout, *this)) return;
  if (RememberOnce()) {
    padding_ = gridLayout->padding;
    spacing_ = gridLayout->spacing;
    cellSize_ = gridLayout->cellSize;
  }
  LayoutScale::Init();
}

void VeltoraGridLayoutScale::RefreshScale() {
  if (!gridLayout) return;
  gridLayout->padding = Scaled(padding_, Scale());
  gridLayout->spacing = spacing_ * Scale();
  gridLayout->cellSize = cellSize_ * Scale();
  gridLayout->MarkDirty();
  LayoutScale::RefreshScale();
}

void VeltoraLayoutElementScale::Describe(TypeBuilder<VeltoraLayoutElementScale>& type) {
  type.Base<LayoutScale>();
  type.Fields(FIELD(layoutElement));
}

void VeltoraLayoutElementScale::Init() {
  if (!TakeOwn(layoutElement, *this)) return;
  if (RememberOnce()) {
    const LayoutSizes width = layoutElement->AskedSizes(kHorizontal);
    const LayoutSizes height = layoutElement->AskedSizes(kVertical);
    minWidth_ = width.minimum;
    preferredWidth_ = width.preferred;
    minHeight_ = height.minimum;
    preferredHeight_ = height.preferred;
  }
  LayoutScale::Init();
}

void VeltoraLayoutElementScale::RefreshScale() {
  if (!layoutElement) return;
  // A negative size stays negative, and so still leaves that size to the object's other components.
  const float s = Scale();
  const LayoutSizes width = layoutElement->AskedSizes(kHorizontal);
  const LayoutSizes height = layoutElement->AskedSizes(kVertical);
  layoutElement->SetSizes(kHorizontal, {minWidth_ * s, preferredWidth_ * s, width.flexible});
  layoutElement->SetSizes(kVertical, {minHeight_ * s, preferredHeight_ * s, height.flexible});
  LayoutScale::RefreshScale();
}

void VeltoraLabelScale::Describe(TypeBuilder<VeltoraLabelScale>& type) {
  type.Base<LayoutScale>();
  type.Fields(FIELD(label));
}

void VeltoraLabelScale::Init() {
  if (!TakeOwn(label, *this)) return;
  if (RememberOnce()) size_ = label->FontSize();
  LayoutScale::Init();
}

void VeltoraLabelScale::RefreshScale() {
  if (!label) return;
  label->SetFontSize(size_ * Scale());
  LayoutScale::RefreshScale();
}

}  // namespace veltora
