#include "engine/physics/registration.h"

#include "engine/core/type_registry.h"

namespace veltora {

void RegisterPhysics(TypeRegistry& types) { (void)types; }

}  // namespace veltora
