#include "engine/ui/layout/fitters.h"

#include "engine/core/type_builder.h"

namespace veltora {

void SizeFitter::Describe(TypeBuilder<SizeFitter>& type) { type.Fields(FIELD(horizontal), FIELD(vertical)); }

void SizeFitter::Arrange(int axis) {
  const Fit fit = FitAlong(axis);
  if (fit == Fit::Unconstrained) return;
  const LayoutSizes asked = AskedSizesOf(Owner(), axis);
  GetRectangle().SetSizeAlong(axis, fit == Fit::Minimum ? asked.minimum : asked.preferred);
}

void AspectFitter::Describe(TypeBuilder<AspectFitter>& type) {
  type.Fields(FIELD(mode), FIELD(aspectRatio_));
  type.Properties(PROPERTY(AspectRatio));
}

void AspectFitter::SetAspectRatio(float widthOverHeight) {
  if (std::exchange(aspectRatio_, widthOverHeight) != widthOverHeight) OnFieldsChanged();
}

void AspectFitter::Arrange(int /*axis*/) {
  Rectangle& rectangle = GetRectangle();
  const float ratio = Clamp(aspectRatio_, 0.001f, 1000);
  if (mode == Mode::WidthControlsHeight) return rectangle.SetSizeAlong(kVertical, rectangle.Size().x / ratio);
  if (mode == Mode::HeightControlsWidth) return rectangle.SetSizeAlong(kHorizontal, rectangle.Size().y * ratio);
  const Rectangle* parent = rectangle.ParentRectangle();
  if (mode == Mode::None || !parent) return;

  // Stretched, so that the parent's resizing is noticed here.
  const Vec2 room = parent->Size();
  const bool takesWidth = (room.y * ratio > room.x) == (mode == Mode::FitInParent);
  rectangle.SetAnchorMin(Vec2(0));
  rectangle.SetAnchorMax(Vec2(1));
  rectangle.SetAnchoredPosition({});
  rectangle.SetSizeDelta(takesWidth ? Vec2(0, room.x / ratio - room.y) : Vec2(room.y * ratio - room.x, 0));
}

}  // namespace veltora
