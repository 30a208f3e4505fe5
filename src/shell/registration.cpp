#include "shell/registration.h"

#include "engine/core/type_registry.h"
#include "shell/quality/component_quality_settings.h"
#include "shell/quality/post_profile_switcher.h"
#include "shell/quality/quality_bindings.h"
#include "shell/scenes/scene_loader.h"

namespace veltora {

void RegisterShell(TypeRegistry& types) {
  types.Add<SceneLoader, SceneQualitySettingsHandler, SceneQualitySettingsHandlerData>();
  types.Add<SceneQualityIntVariable, SceneQualitySliderBinding, SceneQualityToggleBinding>();
  types.Add<PostProfileSwitcher, PostProfileSwitcherSettings>();
  types.Add<VeltoraComponentQualitySettings, VeltoraComponentQualitySettingsSO>();
}

}  // namespace veltora
