#include "configurator/registration.h"

#include "engine/core/type_registry.h"

namespace veltora {

void RegisterConfigurator(TypeRegistry& types) { (void)types; }

}  // namespace veltora
