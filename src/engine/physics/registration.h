#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterPhysics(TypeRegistry& types);

}  // namespace veltora
