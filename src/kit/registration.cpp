#include "kit/registration.h"

#include "engine/core/type_registry.h"

namespace veltora {

void RegisterKit([[maybe_unused]] TypeRegistry& types) {
  // One line for each family of types.
}

}  // namespace veltora
