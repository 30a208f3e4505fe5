#include "data/collections/enum_variable.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/text/culture.h"

namespace veltora {
namespace {

int IndexOf(const std::vector<std::string>& keys, std::string_view key, bool caseSensitive, bool asPath = false) {
  const auto comparable = [&](std::string_view written) {
    std::string text = caseSensitive ? std::string(written) : CurrentCulture().ToLower(written);
    if (asPath) std::ranges::replace(text, '\\', '/');
    return text;
  };
  const auto found = std::ranges::find(keys, comparable(key), comparable);
  return found == keys.end() ? -1 : static_cast<int>(found - keys.begin());
}

}  // namespace

void EnumVariable::Describe(TypeBuilder<EnumVariable>& type) {
  type.Fields(FIELD(values_));
  type.Shorthand("values");
  type.Operations(OPERATION(Add), OPERATION(Remove), OPERATION(RemoveAt), OPERATION(Clear));
}

void EnumVariable::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw Error("{} has {} keys, and none at index {}", ObjectPath(), Count(), index);
}

const std::string& EnumVariable::At(int index) const {
  CheckIndex(index);
  return values_[index];
}

void EnumVariable::SetAt(int index, std::string key) {
  if (At(index) == key) return;
  values_[index] = std::move(key);
  onChanged.Raise(this);
}

void EnumVariable::AddRange(const std::vector<std::string>& keys) {
  values_.insert(values_.end(), keys.begin(), keys.end());
  onChanged.Raise(this);
}

void EnumVariable::Remove(std::string key) {
  if (const int index = GetIndex(key); index >= 0) values_.erase(values_.begin() + index);
  onChanged.Raise(this);
}

void EnumVariable::RemoveAt(int index) {
  CheckIndex(index);
  values_.erase(values_.begin() + index);
  onChanged.Raise(this);
}

void EnumVariable::Replace(std::vector<std::string> keys) {
  values_ = std::move(keys);
  onChanged.Raise(this);
}

bool EnumVariable::IsValide(std::string_view key, bool caseSensitive, bool compareAsPath) const {
  return IndexOf(values_, key, caseSensitive, compareAsPath) >= 0;
}

int EnumVariable::GetIndex(std::string_view key, bool caseSensitive) const {
  return IndexOf(values_, key, caseSensitive);
}

void EnumState::Describe(TypeBuilder<EnumState>& type) {
  type.Fields(FIELD(enumData), FIELD(value));
  type.Shorthand("value");
}

void EnumFlag::Describe(TypeBuilder<EnumFlag>& type) { type.Fields(FIELD(enumData), FIELD(selected)); }

bool EnumFlag::IsSelected(std::string_view key, bool caseSensitive) const {
  return IndexOf(selected, key, caseSensitive) >= 0;
}

}  // namespace veltora
