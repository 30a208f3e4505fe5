#include "engine/core/type_registry.h"

namespace veltora {

void TypeRegistry::Add(const TypeInfo& type) {
  if (types_.emplace(type.Name(), &type).first->second != &type) throw Error("Two types are named {}", type.Name());
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  const auto found = types_.find(name);
  return found == types_.end() ? nullptr : found->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> all;
  all.reserve(types_.size());
  for (const auto& [name, type] : types_) all.push_back(type);
  return all;
}

}  // namespace veltora
