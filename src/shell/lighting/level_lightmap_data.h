#pragma once

#include "data/variables/references.h"
#include "shell/lighting/lighting_scenarios.h"

namespace veltora {

class CanvasGroup;

/// Switches the lighting of its scene between scenarios, each tied to a lighting scene loaded beside the content.
/// `sceneNameRef` names the lighting scene to show: on every change, and when enabled, it covers the view with the
/// optional panel, unloads the other lighting scenes, applies the chosen scenario's lightmaps and renderer settings,
/// loads its scene beside the others, makes it the active one, applies its probes and uncovers the view.
/// One switch runs at a time, and it lasts until the chosen scene is loaded; a change during a switch is taken when
/// it ends, so quick changes end on the last name chosen.
/// When its scene is unloaded, the lightmaps of its scenarios are taken away, unless another scene has replaced them.
class LevelLightmapData final : public Component {
 public:
  std::vector<LightingSceneItem> myScenes;
  StringReference sceneNameRef;
  bool loadOnEnable = true;
  Ref<CanvasGroup> fadePanel;
  float fadeTime = 0.3f;
  float waitTime = 0.15f;  ///< Between applying the scenario and uncovering the view.
  bool verbose = false;
  bool latestBuildHasRealtimeLights = false;

  void SceneName_onChanged();
  void LoadLightingScenario(const std::string& sceneName);
  void LoadLightingScenario(const LightingSceneItem& item);
  void UnLoadScenes(const std::string& keepScene);
  bool IsSwitching() const { return switching_; }

  static void Describe(TypeBuilder<LevelLightmapData>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;
  Routine Switch();
  Routine SwapScenes(LightingSceneItem item, std::vector<Lightmap> lightmaps);
  void LoadLightProbes(const LightingSceneItem& item);
  bool ShowsOneOfItsScenarios() const;

  std::map<std::string, std::vector<LightHarmonics>> lightProbesRuntime_;
  SceneRequest loadRequest_;  ///< Of the last swap, for `loadingScene_`.
  std::string loadingScene_;  ///< Until the swap that asked for it has made it the active scene.
  bool switching_ = false;
  bool swapping_ = false;  ///< A scene swap runs.
};

}  // namespace veltora
