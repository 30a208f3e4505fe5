#pragma once

#include "engine/core/asset.h"
#include "engine/scene/component.h"
#include "kit/values/platform_filter.h"

namespace veltora {

/// A model object for each quality level.
class VeltoraComponentQualitySettingsSO final : public DataAsset {
 public:
  struct QualityItem {
    int qualityLevel = 0;
    Ref<SceneObject> qualityModel;

    static void Describe(TypeBuilder<QualityItem>& type);
  };

  std::vector<std::string> ignoreTypes;
  Ref<SceneObject> defaultModel;
  std::vector<QualityItem> qualities;

  static void Describe(TypeBuilder<VeltoraComponentQualitySettingsSO>& type);
};

/// When it is created, copies onto its object the enabled components of the model that suits the platform and the
/// quality level.
class VeltoraComponentQualitySettings final : public Component {
 public:
  struct PlatformItem {
    PlatformFilter platform;
    Ref<VeltoraComponentQualitySettingsSO> qualityModel;

    static void Describe(TypeBuilder<PlatformItem>& type);
  };

  Ref<SceneObject> defaultModel;
  std::vector<std::string> ignoreTypes;
  std::vector<PlatformItem> settings;

  static void Describe(TypeBuilder<VeltoraComponentQualitySettings>& type);

 private:
  void OnCreated() override;
  void CopyFrom(Component& original);
};

}  // namespace veltora
