/*
 * Lets a colour be picked on gradient areas or typed as a code, and keeps areas, preview and code
 * field showing the same value. Dragging on an area raises its signal with hue, saturation, value
 * and opacity, which ColorPicker stores and converts. Picked, typed and assigned colours end in
 * Change, which refreshes the views before it raises onValueChanged.
 */
#include "engine/ui/controls/color_picker.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/graphics/graphic_mesh.h"

namespace veltora {
namespace {

/// A multiple of six, so that the corners of the hue circle fall on vertices.
constexpr int kCells = 12;

Color ToColor(Vec4 picked) { return FromHsv(Vec3(picked), picked.w); }

}  // namespace

void ColorPickerArea::Describe(TypeBuilder<ColorPickerArea>& type) {
  type.Base<Graphic>();
  type.Fields(FIELD(channel), FIELD(handle));
}

int ColorPickerArea::LongAxis() const {
  const Rect box = Get<Rectangle>()->LocalRect();
  return box.width >= box.height ? 0 : 1;
}

Vec4 ColorPickerArea::ColorAt(Vec2 fraction) const {
  if (channel == Channel::Shade) return {shown_.x, fraction.x, fraction.y, shown_.w};
  Vec4 color = shown_;
  (channel == Channel::Hue ? color.x : color.w) = fraction[LongAxis()];
  return color;
}

void ColorPickerArea::Show(Vec4 color) {
  shown_ = color;
  MarkMeshDirty();
  if (!handle) return;
  Vec2 place(color.y, color.z);
  if (channel != Channel::Shade) {
    place = Vec2(0.5f);
    place[LongAxis()] = channel == Channel::Hue ? color.x : color.w;
  }
  // With both anchors on one point, the handle stays at its fraction of the area when that is
  // resized.
  handle->SetAnchorMin(place);
  handle->SetAnchorMax(place);
}

void ColorPickerArea::BuildMesh(GraphicMesh& mesh) {
  const Rect box = Get<Rectangle>()->LocalRect();
  for (int row = 0; row <= kCells; ++row) {
    for (int column = 0; column <= kCells; ++column) {
      const Vec2 fraction = Vec2(column, row) / Vec2(kCells);
      Vec4 color = ColorAt(fraction);
      // The hue strip is drawn at full strength, or it would turn grey or black along with the
      // chosen colour.
      if (channel == Channel::Hue) color = {color.x, 1, 1, 1};
      if (channel == Channel::Shade) color.w = 1;
      const int index = mesh.AddVertex({.position = {box.Min() + box.Size() * fraction, 0}, .color = ToColor(color)});
      // A row has 13 vertices, so the one below is 13 back. Vertex 14 closes the first cell with
      // 13, 0 and 1.
      if (row > 0 && column > 0) mesh.AddQuad(index, index - 1, index - kCells - 2, index - kCells - 1);
    }
  }
}

void ColorPickerArea::OnDrag(const PointerEvent& event) {
  const Rect box = Get<Rectangle>()->LocalRect();
  const std::optional<Vec2> point = LocalPointOf(*Get<Rectangle>(), event);
  if (!point || !event.IsLeft()) return;
  picked.Raise(ColorAt({InverseLerp(box.x, box.Max().x, point->x), InverseLerp(box.y, box.Max().y, point->y)}));
}

void ColorPicker::Describe(TypeBuilder<ColorPicker>& type) {
  type.Fields(FIELD(value_), FIELD(preview), FIELD(codeField), FIELD(onValueChanged));
  type.Properties(PROPERTY(Value));
}

void ColorPicker::OnEnabled() {
  for (const Ref<ColorPickerArea>& area : Owner().GetAllInChildren<ColorPickerArea>(Search::WithInactive)) {
    Listen(area->picked, &ColorPicker::Pick);
  }
  if (codeField) Listen(codeField->onEndEdit, &ColorPicker::ReadCode);
  // Derives `picked_` from the stored colour and fills the views. No event is raised, as the value
  // stays the same.
  SetValue(value_);
}

void ColorPicker::SetValue(Color color) {
  if (color != ToColor(picked_)) {
    const Vec3 hsv = ToHsv(color);
    // Grey keeps the former hue, and black the former saturation too, so the handles don't jump
    // when a colour loses them.
    picked_ = {hsv.y > 0 ? hsv.x : picked_.x, hsv.z > 0 ? hsv.y : picked_.y, hsv.z, color.a};
  }
  Change(color);
}

void ColorPicker::Pick(Vec4 picked) {
  // Stored as picked, without a detour through Color, so dragging to black and back keeps hue and
  // saturation.
  picked_ = picked;
  Change(ToColor(picked));
}

void ColorPicker::ReadCode(const std::string& code) {
  const std::optional<Color> color = ParseHtmlColor(code.starts_with('#') ? code : "#" + code);
  // An unreadable code brings back the current value and its text. Comparing codes rather than
  // colours keeps an unedited field from rounding the value to what its digits can express.
  SetValue(color && ToHtml(*color) != ToHtml(value_) ? *color : value_);
}

void ColorPicker::Change(Color color) {
  // Stored before Refresh, which reads it.
  const bool changed = std::exchange(value_, color) != color;
  Refresh();
  if (changed) onValueChanged.Raise(color);
}

void ColorPicker::Refresh() {
  for (const Ref<ColorPickerArea>& area : Owner().GetAllInChildren<ColorPickerArea>(Search::WithInactive))
    area->Show(picked_);
  if (preview) preview->SetColor(value_);
  if (codeField) codeField->SetTextWithoutNotify(ToHtml(value_).substr(0, value_.a < 1 ? 9 : 7));
}

}  // namespace veltora
