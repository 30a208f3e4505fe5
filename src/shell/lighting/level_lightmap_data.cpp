#include "shell/lighting/level_lightmap_data.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/canvas_group.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {

void LevelLightmapData::Describe(TypeBuilder<LevelLightmapData>& type) {
  type.Fields(FIELD(myScenes), FIELD(sceneNameRef), FIELD(loadOnEnable), FIELD(fadePanel), FIELD(fadeTime),
              FIELD(waitTime), FIELD(verbose), FIELD(latestBuildHasRealtimeLights));
  type.Operations(OPERATION(SceneName_onChanged), OVERLOAD(LoadLightingScenario, const std::string&),
                  OPERATION(UnLoadScenes));
}

void LevelLightmapData::OnEnabled() {
  Listen(sceneNameRef, &LevelLightmapData::SceneName_onChanged);
  if (!loadOnEnable) return;
  if (fadePanel) {
    fadePanel->Owner().SetActive(true);
    fadePanel->SetAlpha(1);
  }
  SceneName_onChanged();
}

void LevelLightmapData::OnDisabled() {
  // The switch stopped with the component; without this every later change would be ignored.
  switching_ = false;
  swapping_ = false;
  // Leaving its scene: the lightmaps of its scenarios light nothing that stays, so they go too, unless a scene loaded
  // meanwhile has brought its own.
  const Scene* scene = Owner().GetScene();
  if (scene && !scene->IsLoaded() && ShowsOneOfItsScenarios()) Slot<Lighting>().lightmaps.clear();
}

bool LevelLightmapData::ShowsOneOfItsScenarios() const {
  const std::vector<Lightmap>& shown = Slot<Lighting>().lightmaps;
  return !shown.empty() && std::ranges::any_of(myScenes, [&](const LightingSceneItem& item) {
    return std::ranges::find(item.lightingScenariosData.lightmaps, shown.front().color) !=
           item.lightingScenariosData.lightmaps.end();
  });
}

void LevelLightmapData::OnStarted() {
  for (const LightingSceneItem& item : myScenes) {
    lightProbesRuntime_[item.sceneName] = lighting_scenarios::DeserializeLightProbes(item);
  }
}

void LevelLightmapData::SceneName_onChanged() {
  if (switching_) return;
  switching_ = true;
  if (!Start(Switch()).WasStarted()) switching_ = false;
}

Routine LevelLightmapData::Switch() {
  if (fadePanel) {
    UiAlphaFade::FadeCanvas(fadePanel, 1, fadeTime);
    co_await Seconds(fadeTime);
  }
  // Changes that arrive while a scenario is being shown are ignored by the change handler, so the last one is taken
  // here once the scenes have settled: the scene shown always ends as the one named.
  std::string shown;
  do {
    shown = sceneNameRef.Value();
    LoadLightingScenario(shown);
    co_await Seconds(waitTime);
    while (swapping_) co_await EndOfFrame();
  } while (sceneNameRef.Value() != shown);
  if (fadePanel) {
    UiAlphaFade::FadeCanvas(fadePanel, 0, fadeTime);
    co_await Seconds(fadeTime);
    // A panel destroyed meanwhile has nothing left to hide; the switch still ends.
    if (fadePanel) fadePanel->Owner().SetActive(false);
  }
  switching_ = false;
}

void LevelLightmapData::UnLoadScenes(const std::string& keepScene) {
  for (const LightingSceneItem& item : myScenes) {
    if (item.sceneName == keepScene) continue;
    if (const Ref<Scene> scene = Scenes().Find(item.sceneName); scene && scene->IsLoaded()) Scenes().Unload(scene);
  }
}

void LevelLightmapData::LoadLightingScenario(const std::string& sceneName) {
  UnLoadScenes(sceneName);
  const auto item = std::ranges::find(myScenes, sceneName, &LightingSceneItem::sceneName);
  if (item != myScenes.end()) LoadLightingScenario(*item);
}

void LevelLightmapData::LoadLightingScenario(const LightingSceneItem& item) {
  // A scene that a stopped swap brought in is not shown yet: that swap is finished below.
  if (lighting_scenarios::IsSceneLoaded(item.sceneName) && loadingScene_ != item.sceneName) return;
  Slot<Lighting>().lightmapsMode = item.lightingScenariosData.lightmapsMode;
  std::optional<std::vector<Lightmap>> lightmaps = lighting_scenarios::LoadLightmaps(item, item.sceneName);
  lighting_scenarios::ApplyRendererInfo(item.lightingScenariosData.rendererInfos, "", false);
  Slot<Lighting>().lightmaps = std::move(lightmaps).value_or(std::vector<Lightmap>{});
  Start(SwapScenes(item, Slot<Lighting>().lightmaps));
}

Routine LevelLightmapData::SwapScenes(LightingSceneItem item, std::vector<Lightmap> lightmaps) {
  // A swap that a disable stopped may still be loading its scene: let it arrive, so that it is unloaded below like the
  // other scenarios' scenes, or taken as this one's.
  while (!loadRequest_.IsDone()) co_await EndOfFrame();
  // Two swaps at once would each load their scene and make it active, leaving one scenario's scene with the other's
  // lightmaps: a swap waits for the one before it.
  while (swapping_) co_await EndOfFrame();
  swapping_ = true;
  for (const LightingSceneItem& other : std::vector(myScenes)) {
    if (other.sceneName == item.sceneName) continue;
    const Ref<Scene> scene = Scenes().Find(other.sceneName);
    if (!scene || !scene->IsLoaded()) continue;
    const SceneRequest unloading = Scenes().Unload(scene);
    while (!unloading.IsDone()) co_await EndOfFrame();
  }
  if (loadingScene_ != item.sceneName || !lighting_scenarios::IsSceneLoaded(item.sceneName)) {
    loadingScene_ = item.sceneName;
    loadRequest_ = Scenes().LoadAsync(item.sceneName, LoadMode::Additive);
    while (!loadRequest_.IsDone()) co_await EndOfFrame();
  }
  loadingScene_.clear();
  if (const Ref<Scene> loaded = Scenes().Find(item.sceneName)) Scenes().SetActive(loaded);
  // While the other scenario's scene was unloaded, the content scene was the active one for a moment, and its own
  // lighting took the place of the scenario's lightmaps; the scenario's scene keeps whatever it finds.
  Slot<Lighting>().lightmapsMode = item.lightingScenariosData.lightmapsMode;
  Slot<Lighting>().lightmaps = std::move(lightmaps);
  LoadLightProbes(item);
  swapping_ = false;
}

void LevelLightmapData::LoadLightProbes(const LightingSceneItem& item) {
  try {
    lighting_scenarios::SetBakedProbes(lightProbesRuntime_.at(item.sceneName));
  } catch (const std::exception&) {
    LogWarning("Warning, error when trying to load lightprobes for scenario {}", item.sceneName);
  }
}

}  // namespace veltora
