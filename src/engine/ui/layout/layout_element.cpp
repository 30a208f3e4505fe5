#include "engine/ui/layout/layout_element.h"

#include "engine/core/type_builder.h"

namespace veltora {

void LayoutElement::Describe(TypeBuilder<LayoutElement>& type) {
  type.Fields(FIELD(ignoreLayout_), FIELD(minWidth_), FIELD(preferredWidth_), FIELD(flexibleWidth_), FIELD(minHeight_),
              FIELD(preferredHeight_), FIELD(flexibleHeight_), FIELD(priority_));
  type.Properties(SETTER("size", SetFixedSize));
}

void LayoutElement::OnFieldsChanged() {
  if (IsActiveAndEnabled()) MarkLayoutDirty(Owner());
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
  if (std::exchange(ignoreLayout_, ignore) != ignore) OnFieldsChanged();
}

LayoutSizes LayoutElement::AskedSizes(int axis) {
  if (axis == kHorizontal) return {minWidth_, preferredWidth_, flexibleWidth_};
  return {minHeight_, preferredHeight_, flexibleHeight_};
}

void LayoutElement::SetSizes(int axis, LayoutSizes sizes) {
  if (sizes == AskedSizes(axis)) return;
  (axis == kHorizontal ? std::tie(minWidth_, preferredWidth_, flexibleWidth_)
                       : std::tie(minHeight_, preferredHeight_, flexibleHeight_)) =
      std::tie(sizes.minimum, sizes.preferred, sizes.flexible);
  OnFieldsChanged();
}

void LayoutElement::SetFixedSize(Vec2 size) {
  for (const int axis : {kHorizontal, kVertical}) {
    if (size[axis] >= 0) SetSizes(axis, {size[axis], size[axis], 0});
  }
}

}  // namespace veltora
