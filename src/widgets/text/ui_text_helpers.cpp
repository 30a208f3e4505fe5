/*
 * Puts values into labels on request: a number formatted with a specifier, or one of a list of
 * texts picked by index.
 */
#include "widgets/text/ui_text_helpers.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/text/numbers.h"
#include "engine/ui/text/label.h"

namespace veltora {

void UiTextHelper::Describe(TypeBuilder<UiTextHelper>& type) {
  type.Fields(FIELD(specifier));
  type.Operations(OPERATION(SetTextValue));
}

Ref<Label> UiTextHelper::CachedText() {
  // Only a label that was found is kept; while there is none, each call searches again and logs
  // the error again.
  if (!m_CachedText) m_CachedText = Get<Label>();
  if (!m_CachedText) LogError("[UiTextHelper] {} has no text label: add one to show the value", ObjectPath());
  return m_CachedText;
}

void UiTextHelper::SetTextValue(float v) {
  if (const Ref<Label> label = CachedText()) label->SetText(FormatNumber(v, specifier));
}

void UiTextList::Describe(TypeBuilder<UiTextList>& type) {
  type.Fields(FIELD(target), FIELD(texts));
  type.Operations(OPERATION(SetText));
}

void UiTextList::SetText(int i) {
  // With 3 texts the valid indices are 0 to 2.
  if (i < 0 || i >= std::ssize(texts) || !target) return;
  const VeltoraText& text = texts[i];
  // A text without entries clears the label instead of leaving the previous text.
  target->SetText(text.entries.empty() ? std::string() : text.entries.front().text);
}

}  // namespace veltora
