#pragma once

#include "data/variables/base_variable.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/text/label.h"

namespace veltora {

struct TextSettingsDataItem {
  enum class TextAlignment { Left, Center, Right };

  Ref<Font> font;
  int size = -1;  ///< -1 leaves the size alone.
  FontStyle style = FontStyle::Normal;
  TextAlignment alignment = TextAlignment::Left;

  bool operator==(const TextSettingsDataItem&) const = default;
  static void Describe(TypeBuilder<TextSettingsDataItem>& type);
};

class TextSettingsData final : public BaseVariable<TextSettingsDataItem> {
 public:
  /// Applies the font and the size, where they are set, and nothing else.
  void ApplyLayout(const Ref<LabelBase>& label) const;

  bool IsEqual(const Stored& x, const Stored& y) const override { return x == y; }
  /// The font in this text reads back only within the same run.
  std::string ConvertToString() const override;
  bool ConvertFromString(std::string_view text) override;
  static void Describe(TypeBuilder<TextSettingsData>& type);
};

/// The settings of a layout element. -1 is a size that is not set.
struct UiLayoutElementDataItem {
  bool m_IgnoreLayout = false;
  float m_MinWidth = -1;
  float m_MinHeight = -1;
  float m_PreferredWidth = -1;
  float m_PreferredHeight = -1;
  float m_FlexibleWidth = -1;
  float m_FlexibleHeight = -1;

  UiLayoutElementDataItem() = default;
  explicit UiLayoutElementDataItem(LayoutElement& element);

  void CopyToLayout(LayoutElement& element) const;
  /// The flag changes over half way. Sizes that are not set are blended like any other.
  static void LerpLayout(LayoutElement& element, const UiLayoutElementDataItem& from, const UiLayoutElementDataItem& to,
                         float t);

  bool operator==(const UiLayoutElementDataItem&) const = default;
  static void Describe(TypeBuilder<UiLayoutElementDataItem>& type);
};

class uiLayoutElementData final : public BaseVariable<UiLayoutElementDataItem> {
 public:
  void ApplyLayout(const Ref<LayoutElement>& element) const { Value().CopyToLayout(*element); }
  static void LerpLayout(LayoutElement& element, const uiLayoutElementData& from, const uiLayoutElementData& to,
                         float t) {
    Stored::LerpLayout(element, from.Value(), to.Value(), t);
  }

  bool IsEqual(const Stored& x, const Stored& y) const override { return x == y; }
  std::string ConvertToString() const override;
  bool ConvertFromString(std::string_view text) override;
  static void Describe(TypeBuilder<uiLayoutElementData>& type);
};

}  // namespace veltora
