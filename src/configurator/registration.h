#pragma once

namespace veltora {

class TypeRegistry;

/// Makes the types of this layer known to content.
void RegisterConfigurator(TypeRegistry& types);

}  // namespace veltora
