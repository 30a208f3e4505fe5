#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterUi(TypeRegistry& types);

}  // namespace veltora
