#include "shell/quality/post_profile_switcher.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/scene/scenes.h"
#include "shell/quality/scene_quality_settings_handler.h"

namespace veltora {
namespace {

struct ProfileChoice {
  int index = 0;
  Signal<> onChanged;
};

}  // namespace

void PostProfileSwitcherSettings::PlatformProfile::Describe(TypeBuilder<PlatformProfile>& type) {
  type.Fields(FIELD(platform), FIELD(profiles));
}

void PostProfileSwitcherSettings::Describe(TypeBuilder<PostProfileSwitcherSettings>& type) {
  type.Fields(FIELD(platformProfiles));
}

std::span<const Ref<PostProcessProfile>> PostProfileSwitcherSettings::Profiles() const {
  for (const PlatformProfile& entry : platformProfiles) {
    if (entry.platform.CheckPlatform()) return entry.profiles;
  }
  return {};
}

void PostProfileSwitcher::Describe(TypeBuilder<PostProfileSwitcher>& type) {
  type.Operations(OPERATION(ChangeProfile));
}

void PostProfileSwitcher::sChangeProfile(int index) {
  Slot<ProfileChoice>().index = index;
  Slot<ProfileChoice>().onChanged.Raise();
}

void PostProfileSwitcher::OnEnabled() {
  Listen(Slot<ProfileChoice>(), &PostProfileSwitcher::UpdateProfile);
  Listen(Scenes().onActiveChanged, &PostProfileSwitcher::UpdateProfile);
  UpdateProfile();
}

void PostProfileSwitcher::UpdateProfile() {
  const Ref<PostProcessing> effect = Get<PostProcessing>();
  const Ref<SceneQualitySettingsHandler> handler = FindFirst<SceneQualitySettingsHandler>();
  if (!effect || !handler) return;
  const SceneQualityItem* row = handler->GetQualityHandlerData(Scenes().Active().Name());
  if (!row) return LogWarning("No Quality Setting set for this scene");

  effect->profile = nullptr;
  if (!row->ppSwitcher) return LogWarning("No Post Process Switcher set for this scene");
  const std::span<const Ref<PostProcessProfile>> profiles = row->ppSwitcher->Profiles();
  if (!profiles.empty()) effect->profile = profiles[Clamp(Slot<ProfileChoice>().index, 0, std::ssize(profiles) - 1)];
}

}  // namespace veltora
