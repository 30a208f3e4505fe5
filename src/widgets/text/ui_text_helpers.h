#pragma once

#include "data/language/veltora_text.h"
#include "engine/scene/component.h"

namespace veltora {

class Label;

/// Writes numbers into the label on its object, in a number format ("G4", "P", "F2"...).
class UiTextHelper final : public Component {
 public:
  std::string specifier = "G4";

  /// The label on its object; none, with an error, when it has none.
  Ref<Label> CachedText();
  void SetTextValue(float v);

  static void Describe(TypeBuilder<UiTextHelper>& type);

 private:
  Ref<Label> m_CachedText;
};

/// Shows one of several texts, chosen by index, in their first language.
class UiTextList final : public Component {
 public:
  Ref<Label> target;
  std::vector<VeltoraText> texts;

  /// An index outside the list changes nothing.
  void SetText(int i);

  static void Describe(TypeBuilder<UiTextList>& type);
};

}  // namespace veltora
