#include "shell/quality/component_quality_settings.h"

#include "engine/core/fields.h"
#include "engine/core/type_builder.h"
#include "engine/render/lighting/quality.h"

namespace veltora {

using Models = VeltoraComponentQualitySettingsSO;

void Models::QualityItem::Describe(TypeBuilder<QualityItem>& type) {
  type.Fields(FIELD(qualityLevel), FIELD(qualityModel));
}

void Models::Describe(TypeBuilder<Models>& type) {
  type.Fields(FIELD(ignoreTypes), FIELD(defaultModel), FIELD(qualities));
}

void VeltoraComponentQualitySettings::PlatformItem::Describe(TypeBuilder<PlatformItem>& type) {
  type.Fields(FIELD(platform), FIELD(qualityModel));
}

void VeltoraComponentQualitySettings::Describe(TypeBuilder<VeltoraComponentQualitySettings>& type) {
  type.Fields(FIELD(defaultModel), FIELD(ignoreTypes), FIELD(settings));
}

void VeltoraComponentQualitySettings::OnCreated() {
  Ref<SceneObject> model;
  std::set<std::string> ignored(ignoreTypes.begin(), ignoreTypes.end());
  const auto entry =
      std::ranges::find_if(settings, [](const PlatformItem& item) { return item.platform.CheckPlatform(); });
  if (entry != settings.end() && entry->qualityModel) {
    const Models& models = *entry->qualityModel;
    const auto row = std::ranges::find(models.qualities, Slot<Quality>().Level(), &Models::QualityItem::qualityLevel);
    model = row != models.qualities.end() ? row->qualityModel : models.defaultModel;
    ignored.insert(models.ignoreTypes.begin(), models.ignoreTypes.end());
  }
  if (!model) model = defaultModel;
  if (!model) return;

  LogInfo("Coying Quality Model : {} on {}", model->name, Name());
  for (const Ref<Component>& original : model->GetAll<Component>()) {
    LogInfo("Find component : {}", original->Type().Name());
    if (original->IsEnabled() && !ignored.contains(original->Type().Name())) CopyFrom(*original);
  }
}

void VeltoraComponentQualitySettings::CopyFrom(Component& original) {
  const std::vector<Ref<Component>> own = Owner().GetAll<Component>();
  const auto same =
      std::ranges::find(own, &original.Type(), [](const Ref<Component>& other) { return &other->Type(); });
  const Ref<Component> copy = same != own.end() ? *same : Owner().Add(original.Type());
  CopyFields(original, *copy);
  copy->NotifyFieldsChanged();
}

}  // namespace veltora
