#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterMaps(TypeRegistry& types);

}  // namespace veltora
