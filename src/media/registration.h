#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterMedia(TypeRegistry& types);

}  // namespace veltora
