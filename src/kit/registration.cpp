#include "kit/registration.h"

#include "engine/core/type_registry.h"
#include "kit/authoring/filter_tags.h"

namespace veltora {

void RegisterKit(TypeRegistry& types) { types.Add<VeltoraFilterAsset>(); }

}  // namespace veltora
