#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterPlayback(TypeRegistry& types);

}  // namespace veltora
