#include "maps/registration.h"

#include "engine/core/type_registry.h"

namespace veltora {

void RegisterMaps(TypeRegistry& types) { (void)types; }

}  // namespace veltora
