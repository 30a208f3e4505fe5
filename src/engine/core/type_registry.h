#pragma once

#include <map>

#include "engine/core/type_info.h"

namespace veltora {

/// The types that content may name.
class TypeRegistry {
 public:
  template <class... Ts>
  void Add() {
    (Add(TypeOf<Ts>()), ...);
  }
  /// Throws when another type has the same name.
  void Add(const TypeInfo& type);
  /// Names the layer whose types the next calls to `Add` bring, for documents. The name must last, as a literal does.
  void BeginLayer(std::string_view layer);
  /// The layer that was named when `type` was added; empty when none was.
  std::string_view LayerOf(const TypeInfo& type) const;
  /// The layers named so far, in the order they were begun.
  std::span<const std::string_view> Layers() const { return layerOrder_; }

  const TypeInfo* Find(std::string_view name) const;
  /// By name.
  std::vector<const TypeInfo*> All() const;

 private:
  std::map<std::string_view, const TypeInfo*> types_;
  std::map<const TypeInfo*, std::string_view> layers_;
  std::vector<std::string_view> layerOrder_;
  std::string_view layer_;
};

inline TypeRegistry& Types() { return Slot<TypeRegistry>(); }

}  // namespace veltora
