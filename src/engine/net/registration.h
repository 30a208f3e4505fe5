#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterNet(TypeRegistry& types);

}  // namespace veltora
