#pragma once

#include "engine/scene/component.h"
#include "kit/values/platform_filter.h"

namespace veltora {

/// Reports whether the running platform passes a filter, each time it is enabled.
class PlaformFilterActions final : public Component {
 public:
  PlatformFilter filter;
  bool ignoreInBatchMode = true;  ///< A run without a display fails the filter.
  EventHook<bool> filterAction;
  EventHook<> filterSucces;
  EventHook<> filterFail;

  void ProcessActiveList(bool passed);

  static void Describe(TypeBuilder<PlaformFilterActions>& type);

 private:
  void OnEnabled() override;
};

/// Switches objects by whether the running platform passes a filter, each time it is enabled.
class PlaformFilterActiveGameObjects final : public Component {
 public:
  PlatformFilter filter;
  std::vector<Ref<SceneObject>> activeList;    ///< Active when it passes.
  std::vector<Ref<SceneObject>> inactiveList;  ///< Active when it does not.

  void SetActive() { ProcessActiveList(true); }
  void SetInactive() { ProcessActiveList(false); }
  void ProcessActiveList(bool passed);

  static void Describe(TypeBuilder<PlaformFilterActiveGameObjects>& type);

 private:
  void OnEnabled() override { ProcessActiveList(filter.CheckPlatform()); }
};

}  // namespace veltora
