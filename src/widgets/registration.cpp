#include "widgets/registration.h"

#include "engine/core/type_registry.h"

namespace veltora {

void RegisterWidgets([[maybe_unused]] TypeRegistry& types) {
  // One line for each family of types.
}

}  // namespace veltora
