/*
 * Contributes processed texts to a shared set and withdraws them when disabled. `Process` rebuilds
 * the whole list, compares it with `addedItems_`, the record of what it added last, and hands the
 * set only the differences.
 */
#include "data/bindings/string_set_binding.h"

#include "engine/text/pattern.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

std::vector<std::string> Without(std::vector<std::string> texts, const std::vector<std::string>& others) {
  std::erase_if(texts, [&](const std::string& text) { return std::ranges::count(others, text) > 0; });
  return texts;
}

}  // namespace

void StringSetBinding::RemapItem::Describe(TypeBuilder<RemapItem>& type) {
  type.Fields(FIELD(regex), FIELD(mappedValue));
}

void StringSetBinding::BindingItem::Describe(TypeBuilder<BindingItem>& type) {
  type.Fields(FIELD(data), FIELD(remapItems));
}

std::string StringSetBinding::BindingItem::Process() const {
  std::string text = data;
  // Each remap works on the result of the one before: with a to b, then b to c, the text "a" ends
  // as "c".
  for (const RemapItem& remap : remapItems)
    text = Pattern::Cached(remap.regex).Replace(text, remap.mappedValue.Value());
  return text;
}

void StringSetBinding::Describe(TypeBuilder<StringSetBinding>& type) {
  type.Fields(FIELD(stringSet), FIELD(bindingItems));
  type.Operations(OPERATION(Process));
}

void StringSetBinding::OnEnabled() {
  for (const BindingItem& item : bindingItems) Listen(item.data, &StringSetBinding::Process);
  Process();
}

void StringSetBinding::OnDisabled() {
  // Emptying the record makes the next enabling add all its texts anew.
  if (stringSet) stringSet->Remove(std::exchange(addedItems_, {}));
}

void StringSetBinding::Process() {
  if (!stringSet) return;
  std::vector<std::string> texts;
  texts.reserve(bindingItems.size());
  for (const BindingItem& item : bindingItems) texts.push_back(item.Process());
  // Runs after the remaps, so a pattern can withdraw a text by replacing it with nothing.
  std::erase_if(texts, IsBlank);
  const std::vector<std::string> before = std::exchange(addedItems_, texts);
  // With A and B before and B and C now, A is removed, C is added and B stays untouched.
  stringSet->RemoveAndAdd(Without(before, texts), Without(texts, before));
}

}  // namespace veltora
