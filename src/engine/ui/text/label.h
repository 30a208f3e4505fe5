/*
 * Holds the text settings of a label and the results worked out from them. Each setter goes
 * through ChangeText, which calls OnFieldsChanged when Change reports a difference, so the cached
 * shaping and layout are dropped and rebuilt when next asked for. Layout, LinkAt, BuildMesh and
 * AskedSizes start from those caches, filling them if need be. Label and RichLabel differ in
 * whether tags are read at first.
 */
#pragma once

#include "engine/ui/graphics/graphic.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/text_layout.h"

namespace veltora {

/// What `Label` and `RichLabel` share, which is everything but their default for `richText`.
class LabelBase : public Graphic, public LayoutSource {
 public:
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text) { ChangeText(text_, text); }
  const Ref<Font>& GetFont() const { return font_; }
  void SetFont(const Ref<Font>& font) { ChangeText(font_, font); }
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { ChangeText(fontSize_, size); }
  FontStyle GetFontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style) { ChangeText(fontStyle_, style); }
  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment) { ChangeText(alignment_, alignment); }
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { ChangeText(lineSpacing_, spacing); }
  /// Whether tags are read; see `ParseMarkup`.
  bool RichText() const { return richText_; }
  void SetRichText(bool readsTags) { ChangeText(richText_, readsTags); }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap) { ChangeText(wrap_, wrap); }
  TextOverflow Overflow() const { return overflow_; }
  void SetOverflow(TextOverflow overflow) { ChangeText(overflow_, overflow); }
  /// Whether the text shrinks, down to `MinSize`, until it fits.
  bool BestFit() const { return bestFit_; }
  void SetBestFit(bool shrinks) { ChangeText(bestFit_, shrinks); }
  float MinSize() const { return minSize_; }
  void SetMinSize(float size) { ChangeText(minSize_, size); }

  /// In the rectangle's space; good until the label or its rectangle changes.
  const TextLayout& Layout();
  /// The identifier of the link under a point of the rectangle.
  std::optional<std::string> LinkAt(Vec2 localPoint);

  void BuildMesh(GraphicMesh& mesh) override;
  bool IsText() const override { return true; }
  LayoutSizes AskedSizes(int axis) override;

  static void Describe(TypeBuilder<LabelBase>& type);

 protected:
  explicit LabelBase(bool richText);

 private:
  // A label that comes or goes changes what its object asks for, so the layout around it has to be
  // worked out again.
  void OnEnabled() override { MarkSizesDirty(Owner()); }
  void OnDisabled() override { MarkSizesDirty(Owner()); }
  void OnFieldsChanged() override;
  const ShapedText& Shaped();
  TextFormat Format() const;

  // A field written without this keeps the old shaping and layout in use until OnFieldsChanged is
  // called.
  template <class T>
  void ChangeText(T& field, const T& value) {
    if (Change(field, value)) OnFieldsChanged();
  }

  std::string text_;
  Ref<Font> font_;
  float fontSize_ = 16;
  FontStyle fontStyle_ = FontStyle::Normal;
  Alignment alignment_ = Alignment::MiddleLeft;
  // Times the height of the line above, as the step down to the next.
  float lineSpacing_ = 1;
  // In ems, added to the advance of characters that have one.
  float characterSpacing_ = 0;
  bool richText_;
  bool wrap_ = true;
  TextOverflow overflow_ = TextOverflow::Overflow;
  bool bestFit_ = false;
  float minSize_ = 10;

  // Empty until asked for and after a change of fields.
  std::optional<ShapedText> shaped_;
  TextLayout layout_;
  // The box that `layout_` was made for; empty means that `layout_` is stale.
  std::optional<Rect> laidOutIn_;
};

class Label final : public LabelBase {
 public:
  Label() : LabelBase(false) {}
};

class RichLabel final : public LabelBase {
 public:
  RichLabel() : LabelBase(true) {}
};

}  // namespace veltora
