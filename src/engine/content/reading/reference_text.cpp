#include "engine/content/reading/reference_text.h"

#include <charconv>

#include "engine/core/type_registry.h"

namespace veltora {
namespace {

/// What comes before and after the first `separator`.
std::pair<std::string_view, std::string_view> SplitAt(std::string_view text, char separator) {
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace

ComponentKey ComponentKey::Parse(std::string_view text) {
  const auto [name, number] = SplitAt(text, '#');
  ComponentKey key{Types().Find(name)};
  if (name.size() == text.size()) return key;
  const auto [end, error] = std::from_chars(number.begin(), number.end(), key.ordinal);
  return error == std::errc() && end == number.end() && key.ordinal >= 1 ? key : ComponentKey{};
}

bool ReferenceText::Resembles(std::string_view text) { return text.find_first_of("#@./") == 0; }

ReferenceText ReferenceText::Parse(std::string_view text) {
  ReferenceText reference;
  // A colon that is not followed by a type belongs to an object's name.
  if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    reference.component = ComponentKey::Parse(text.substr(colon + 1));
    if (reference.component.type) text = text.substr(0, colon);
  }

  if (text.empty() || text.starts_with('.') || text.starts_with('/')) {
    reference.start = text.starts_with('/') ? Start::SceneTop : Start::Here;
    reference.steps = text;
    return reference;
  }
  const auto [before, after] = SplitAt(text, '#');
  std::tie(reference.name, reference.steps) = SplitAt(after, '/');
  if (before.starts_with('@')) {
    reference.start = Start::File;
    reference.file = before.substr(1);
  } else if (reference.name.empty()) {
    throw Error("\"{}\" is not a reference; those begin with #, @, . or /", text);
  } else {
    reference.start = before.empty() ? Start::Name : Start::OtherScene;
    reference.file = before;
  }
  return reference;
}

}  // namespace veltora
