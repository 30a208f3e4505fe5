#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterKit(TypeRegistry& types);

}  // namespace veltora
