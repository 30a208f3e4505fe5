#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterShop(TypeRegistry& types);

}  // namespace veltora
