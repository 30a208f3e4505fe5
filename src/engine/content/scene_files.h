#pragma once

#include "engine/content/reading/loading.h"

namespace veltora {

/// The dormant objects of a scene file, with their assets loaded and enabled. Mistakes are logged and the rest is
/// built; a file that is not JSON throws.
std::vector<Ref<SceneObject>> BuildScene(const ContentFile& file, DecodedFiles decoded = {});

}  // namespace veltora
