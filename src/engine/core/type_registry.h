#pragma once

namespace veltora {

class TypeRegistry {};
inline TypeRegistry& Types() {
  static TypeRegistry types;
  return types;
}

}  // namespace veltora
