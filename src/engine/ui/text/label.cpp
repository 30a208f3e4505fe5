/*
 * Turns a label's fields into shaped text, a layout, a mesh and the sizes it asks for. Work is
 * done on demand in two cached steps: Shaped depends on the text, font, style and tags, and Layout
 * on that, the format and the rectangle. OnFieldsChanged drops both.
 */
#include "engine/ui/text/label.h"

#include "engine/core/type_builder.h"
#include "engine/ui/text/glyph_atlas.h"

namespace veltora {

LabelBase::LabelBase(bool richText) : richText_(richText) {
  color_ = {0.1f, 0.1f, 0.1f};
  raycastTarget_ = false;
}

void LabelBase::Describe(TypeBuilder<LabelBase>& type) {
  type.Base<Graphic>();
  type.Fields(FIELD(text_), FIELD(font_), FIELD(fontSize_), FIELD(fontStyle_), FIELD(alignment_), FIELD(lineSpacing_),
              FIELD(characterSpacing_), FIELD(richText_), FIELD(wrap_), FIELD(overflow_), FIELD(bestFit_),
              FIELD(minSize_));
  type.Properties(PROPERTY(Text), PROPERTY(FontSize));
  type.Shorthand("text");
}

void LabelBase::OnFieldsChanged() {
  shaped_.reset();
  laidOutIn_.reset();
  MarkMeshDirty();
  // A label that is not active is skipped here; OnEnabled marks the sizes when it comes back.
  if (IsActiveAndEnabled()) MarkSizesDirty(Owner());
}

const ShapedText& LabelBase::Shaped() {
  if (!shaped_) {
    const FontFamily family = font_ ? font_->family : FontFamily{std::string(kDefaultFontName)};
    shaped_ = ShapeText(ParseMarkup(text_, richText_, fontStyle_), family);
  }
  return *shaped_;
}

TextFormat LabelBase::Format() const {
  return {fontSize_, lineSpacing_, characterSpacing_, alignment_, wrap_, overflow_};
}

const TextLayout& LabelBase::Layout() {
  const Rect box = GetRectangle().LocalRect();
  // The exchange records the new box while the old one is compared; after a change of fields there
  // is no old one, so the text is laid out again.
  if (std::exchange(laidOutIn_, box) == box) return layout_;
  TextFormat format = Format();
  if (bestFit_) format = FitText(Shaped(), format, box.Size(), minSize_);
  return layout_ = LayOutText(Shaped(), format, box);
}

std::optional<std::string> LabelBase::LinkAt(Vec2 localPoint) {
  const std::optional<int> character = Layout().CharacterAt(localPoint);
  const int link = character ? Shaped().StyleOf(*character).link : -1;
  return link < 0 ? std::nullopt : std::optional(Shaped().styled.links.at(link));
}

void LabelBase::BuildMesh(GraphicMesh& mesh) { AddTextMesh(mesh, Shaped(), Layout(), color_, {}, Pixel()); }

LayoutSizes LabelBase::AskedSizes(int axis) {
  // Width is asked for without a limit, so lines end just at their own breaks; height follows from
  // the width the rectangle has now, which must be settled first.
  const float width = axis == kHorizontal ? kInfinity : GetRectangle().Size().x;
  const float preferred = std::ceil(MeasureText(Shaped(), Format(), width)[axis]);
  // Text that neither shrinks nor is cut would run out of a box less tall than its lines, over what lies below it:
  // a group short of room takes the height from its other children first.
  const bool keepsItsLines = axis == kVertical && overflow_ == TextOverflow::Overflow && !bestFit_;
  return {keepsItsLines ? preferred : kNoOpinion, preferred, kNoOpinion};
}

}  // namespace veltora
