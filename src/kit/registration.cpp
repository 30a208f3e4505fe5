#include "kit/registration.h"

#include "engine/core/type_registry.h"
#include "kit/actions/actions_object.h"
#include "kit/actions/object_switches.h"
#include "kit/authoring/filter_tags.h"
#include "kit/curves/curve_behaviours.h"

namespace veltora {

void RegisterKit(TypeRegistry& types) { types.Add<VeltoraFilterAsset>(); }

}  // namespace veltora
