#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterInput(TypeRegistry& types);

}  // namespace veltora
