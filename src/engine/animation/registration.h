#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterAnimation(TypeRegistry& types);

}  // namespace veltora
