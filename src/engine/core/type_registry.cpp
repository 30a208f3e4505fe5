/*
 * Keeps the described types by name, each with the layer that was current when it was first added.
 */
#include "engine/core/type_registry.h"

namespace veltora {

void TypeRegistry::Add(const TypeInfo& type) {
  // An existing entry is left alone and returned, so adding the same type again passes while
  // another of that name throws. The key is a view of the type's name, which must not change
  // afterwards.
  if (types_.emplace(type.Name(), &type).first->second != &type) throw Error("Two types are named {}", type.Name());
  layers_.emplace(&type, layer_);
}

void TypeRegistry::BeginLayer(std::string_view layer) {
  layer_ = layer;
  if (!layer.empty() && std::ranges::count(layerOrder_, layer) == 0) layerOrder_.push_back(layer);
}

std::string_view TypeRegistry::LayerOf(const TypeInfo& type) const {
  const auto found = layers_.find(&type);
  return found == layers_.end() ? std::string_view() : found->second;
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
