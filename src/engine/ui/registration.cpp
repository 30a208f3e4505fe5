#include "engine/ui/registration.h"

#include "engine/core/type_registry.h"

namespace veltora {

void RegisterUi([[maybe_unused]] TypeRegistry& types) {
  // One line for each family of types.
}

}  // namespace veltora
