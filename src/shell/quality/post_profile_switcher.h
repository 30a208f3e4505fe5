#pragma once

#include "engine/render/effects/post_process_profile.h"
#include "engine/scene/component.h"
#include "kit/values/platform_filter.h"

namespace veltora {

/// A scene's post-processing profiles, from its lowest quality level up.
class PostProfileSwitcherSettings final : public DataAsset {
 public:
  struct PlatformProfile {
    PlatformFilter platform;
    std::vector<Ref<PostProcessProfile>> profiles;

    static void Describe(TypeBuilder<PlatformProfile>& type);
  };

  std::vector<PlatformProfile> platformProfiles;

  /// Those of the first entry that suits the running platform.
  std::span<const Ref<PostProcessProfile>> Profiles() const;

  static void Describe(TypeBuilder<PostProfileSwitcherSettings>& type);
};

/// Gives the post-processing of its camera the active scene's profile for the chosen quality.
class PostProfileSwitcher final : public Component {
 public:
  /// Both choose for every switcher.
  void ChangeProfile(int index) { sChangeProfile(index); }
  static void sChangeProfile(int index);

  static void Describe(TypeBuilder<PostProfileSwitcher>& type);

 private:
  void OnEnabled() override;
  void UpdateProfile();
};

}  // namespace veltora
