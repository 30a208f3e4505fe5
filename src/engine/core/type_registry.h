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

  const TypeInfo* Find(std::string_view name) const;
  /// By name.
  std::vector<const TypeInfo*> All() const;

 private:
  std::map<std::string_view, const TypeInfo*> types_;
};

inline TypeRegistry& Types() { return Slot<TypeRegistry>(); }

}  // namespace veltora
