#include "viewer/registration.h"

#include "engine/core/type_registry.h"
#include "viewer/cameras/orbiter_path_test.h"

namespace veltora {

void RegisterViewer(TypeRegistry& types) {
  // Cameras.
  types.Add<OrbiterPathTest>();
}

}  // namespace veltora
