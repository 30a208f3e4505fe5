#include "engine/scene/registration.h"

#include "engine/core/type_registry.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/localization_parameters.h"

namespace veltora {

void RegisterScene(TypeRegistry& types) {
  types.Add<SceneObject, Component, Asset, DataAsset, LocalizationParameters>();
}

}  // namespace veltora
