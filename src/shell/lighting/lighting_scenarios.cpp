/*
 * Captures the lighting in effect into named items and puts a stored item back when its name is
 * chosen. The free functions turn stored data into engine lightmaps and probes and place renderers
 * in them; the component owns the items, and its static calls pass a request on to each registered
 * component. Renderer records are handled by each component for its own scene, while the lightmap
 * list, mode and probes live in the shared Lighting slot and are captured only by the component of
 * the active scene. Probes go a separate way: they are unpacked at start and applied only by
 * LoadLightProbes.
 */
#include "shell/lighting/lighting_scenarios.h"

#include "engine/core/type_builder.h"

namespace veltora {
namespace {

// Filled by OnEnabled and emptied by OnDisabled, so its order is that of enabling.
struct BakingDataRegistry {
  std::vector<Ref<AutoLoadBakingData>> components;
};

}  // namespace

void SphericalHarmonics::Describe(TypeBuilder<SphericalHarmonics>& type) { type.Fields(FIELD(coefficients)); }

void RendererInfo::Describe(TypeBuilder<RendererInfo>& type) {
  type.Fields(FIELD(renderer), FIELD(terrain), FIELD(lightmapIndex), FIELD(lightmapOffsetScale));
}

void LightingScenarioData::Describe(TypeBuilder<LightingScenarioData>& type) {
  type.Fields(FIELD(rendererInfos), FIELD(lightmaps), FIELD(lightmapsDir), FIELD(shadowMasks), FIELD(lightmapsMode),
              FIELD(lightProbes), FIELD(hasRealtimeLights));
}

void LightingSceneItem::Describe(TypeBuilder<LightingSceneItem>& type) {
  type.Fields(FIELD(sceneName), FIELD(lightingScenariosData));
}

namespace lighting_scenarios {

// The colour textures decide how many lightmaps there are; directions and masks are matched to
// them by index.
std::optional<std::vector<Lightmap>> LoadLightmaps(const LightingSceneItem& item, std::string_view where) {
  const LightingScenarioData& data = item.lightingScenariosData;
  if (data.lightmaps.empty()) {
    LogWarning("No lightmaps stored in scenario {}", where);
    return std::nullopt;
  }
  std::vector<Lightmap> lightmaps;
  for (std::size_t i = 0; i < data.lightmaps.size(); ++i) {
    Lightmap& lightmap = lightmaps.emplace_back();
    lightmap.color = data.lightmaps[i];
    // A direction list that is too short is no error: with 3 colour textures and 2 directions, the
    // third lightmap simply keeps its default direction.
    if (data.lightmapsMode == LightmapsMode::CombinedDirectional && i < data.lightmapsDir.size()) {
      lightmap.direction = data.lightmapsDir[i];
    }
    if (i < data.shadowMasks.size()) lightmap.shadowMask = data.shadowMasks[i];
  }
  return lightmaps;
}

void ApplyRendererInfo(const std::vector<RendererInfo>& infos, std::string_view errorContext, bool withTerrains) {
  // Nothing here is batched statically, so every renderer takes its scale and offset.
  try {
    // The try block encloses the whole loop, so the records before a failing one stay applied and
    // those after it are not reached.
    for (const RendererInfo& info : infos) {
      // A set renderer wins over a terrain, and a record that yields neither is skipped without
      // ending the pass.
      Renderer* placed = info.renderer ? info.renderer.Get() : withTerrains ? info.terrain.Get() : nullptr;
      if (!placed) {
        LogInfo("Find null Renderer");
        continue;
      }
      placed->lightmapIndex = info.lightmapIndex;
      placed->lightmapScaleOffset = info.lightmapOffsetScale;
    }
  } catch (const std::exception& error) {
    LogError("Error in ApplyRendererInfo:{}{}", errorContext, NameOfType(typeid(error)));
  }
}

std::vector<LightHarmonics> DeserializeLightProbes(const LightingSceneItem& item) {
  std::vector<LightHarmonics> probes;
  for (const SphericalHarmonics& stored : item.lightingScenariosData.lightProbes) {
    LightHarmonics& probe = probes.emplace_back();
    probe.fill(0);
    // Bounded by both sizes: a record of 20 coefficients fills 0 to 19 and leaves the rest at the
    // zero set above, while surplus ones are ignored.
    for (std::size_t i = 0; i < probe.size() && i < stored.coefficients.size(); ++i) probe[i] = stored.coefficients[i];
  }
  return probes;
}

void SetBakedProbes(const std::vector<LightHarmonics>& probes) {
  std::vector<LightProbe>& engine = Slot<Lighting>().lightProbes;
  // Compared before anything is written, so a mismatch leaves the engine's probes as they were.
  if (probes.size() != engine.size()) {
    throw Error("{} probes stored for {} in the scene", probes.size(), engine.size());
  }
  for (std::size_t i = 0; i < probes.size(); ++i) engine[i].coefficients.assign(probes[i].begin(), probes[i].end());
}

// Being found is not enough: a scene that is known but not loaded yet gives false.
bool IsSceneLoaded(std::string_view name) {
  const Ref<Scene> scene = Scenes().Find(name);
  return scene && scene->IsLoaded();
}

}  // namespace lighting_scenarios

// ---------------------------------------------------------------------------------------------------------------------

void AutoLoadBakingData::Describe(TypeBuilder<AutoLoadBakingData>& type) {
  type.Fields(FIELD(myScenesLightingData), FIELD(verbose), FIELD(latestBuildHasRealtimeLights));
  type.Operations(OVERLOAD(LoadLightingScenario, const std::string&), OVERLOAD(StoreLightmapInfos, const std::string&),
                  OVERLOAD(ClearLightmapInfos), OVERLOAD(sLoadLightingScenario, const std::string&),
                  OVERLOAD(sStoreLightmapInfos, const std::string&), OVERLOAD(sClearLightmapInfos));
}

std::vector<Ref<AutoLoadBakingData>>& AutoLoadBakingData::sList() { return Slot<BakingDataRegistry>().components; }

void AutoLoadBakingData::OnEnabled() {
  // A component is entered once at most, since a second entry would make the static calls run
  // twice on it.
  if (std::ranges::find(sList(), Ref<AutoLoadBakingData>(this)) == sList().end()) sList().emplace_back(this);
}

void AutoLoadBakingData::OnDisabled() { std::erase(sList(), Ref<AutoLoadBakingData>(this)); }

void AutoLoadBakingData::sLoadLightingScenario(const std::string& sceneName) {
  // Runs over a copy, because a call that enables or disables a component would change the
  // registry under the loop. The null check passes over components that are gone by their turn.
  for (const Ref<AutoLoadBakingData>& data : std::vector(sList())) {
    if (data) data->LoadLightingScenario(sceneName);
  }
}

void AutoLoadBakingData::sStoreLightmapInfos(const std::string& sceneName) {
  for (const Ref<AutoLoadBakingData>& data : std::vector(sList())) {
    if (data) data->StoreLightmapInfos(sceneName);
  }
}

void AutoLoadBakingData::sClearLightmapInfos() {
  for (const Ref<AutoLoadBakingData>& data : std::vector(sList())) {
    if (data) data->ClearLightmapInfos();
  }
}

void AutoLoadBakingData::sClearLightmapInfos(const std::vector<std::string>& keepSceneList) {
  for (const Ref<AutoLoadBakingData>& data : std::vector(sList())) {
    if (data) data->ClearLightmapInfos(keepSceneList);
  }
}

// Drops the items whose scene is not named in the list, so an empty list drops them all.
void AutoLoadBakingData::ClearLightmapInfos(const std::vector<std::string>& keepSceneList) {
  std::erase_if(myScenesLightingData, [&](const LightingSceneItem& item) {
    return std::ranges::find(keepSceneList, item.sceneName) == keepSceneList.end();
  });
}

// Accepts only a top object: one with a parent gives none, as does one whose scene is not among
// the loaded ones. The search through the loaded scenes turns the plain pointer into a Ref.
Ref<Scene> AutoLoadBakingData::GetCurrentScene(const SceneObject& root) {
  Scene* scene = root.GetScene();
  if (!scene || root.ParentOrNull()) return nullptr;
  for (const Ref<Scene>& loaded : Scenes().Loaded()) {
    if (loaded.Get() == scene) return loaded;
  }
  return nullptr;
}

std::string AutoLoadBakingData::OwnSceneName() const {
  const Ref<Scene> scene = GetCurrentScene(*Owner().Root());
  return scene ? scene->Name() : "";
}

// Compares names, not scene objects.
bool AutoLoadBakingData::IsInActiveScene() const { return Scenes().Active().Name() == OwnSceneName(); }

void AutoLoadBakingData::LoadLightingScenario(const std::string& sceneName) {
  const auto item = std::ranges::find(myScenesLightingData, sceneName, &LightingSceneItem::sceneName);
  // An unknown name does nothing, so a request sent to all components passes over those without
  // such an item.
  if (item != myScenesLightingData.end()) LoadLightingScenario(*item);
}

void AutoLoadBakingData::LoadLightingScenario(const LightingSceneItem& item) {
  const std::string where = OwnSceneName() + " -> " + item.sceneName;
  if (lighting_scenarios::IsSceneLoaded(item.sceneName)) {
    LogWarning("LoadLightingScenario scene is already loader : {}", where);
  }
  if (IsInActiveScene()) {
    Slot<Lighting>().lightmapsMode = item.lightingScenariosData.lightmapsMode;
    // An item without lightmaps clears the engine's list instead of leaving the previous
    // scenario's textures in place.
    Slot<Lighting>().lightmaps = lighting_scenarios::LoadLightmaps(item, where).value_or(std::vector<Lightmap>{});
  }
  // Done whether or not the scene is active, since these records concern renderers, not the
  // engine-wide list.
  lighting_scenarios::ApplyRendererInfo(item.lightingScenariosData.rendererInfos, OwnSceneName() + " -> ", true);
}

void AutoLoadBakingData::StoreLightmapInfos(const std::string& sceneName) {
  auto item = std::ranges::find(myScenesLightingData, sceneName, &LightingSceneItem::sceneName);
  if (item == myScenesLightingData.end()) {
    myScenesLightingData.push_back({sceneName, {}});
    // The iterator is taken anew because push_back may have moved the items.
    item = std::prev(myScenesLightingData.end());
  }
  StoreLightmapInfos(*item);
}

// Collects everything in a fresh record and moves it into the item at the end, so nothing of the
// former capture is mixed in and an exception on the way leaves the item unchanged.
void AutoLoadBakingData::StoreLightmapInfos(LightingSceneItem& item) {
  const Lighting& lighting = Slot<Lighting>();
  const std::string ownScene = OwnSceneName();
  if (verbose) {
    LogInfo("Storing data for lighting scenario {} -> {}", ownScene, item.sceneName);
    LogInfo("lightmapsMode {}", EnumName(lighting.lightmapsMode));
    LogInfo("lightmaps count {}", lighting.lightmaps.size());
  }
  const LightmapsMode mode = lighting.lightmapsMode;
  LightingScenarioData data;
  int visited = 0;
  for (const Ref<MeshRenderer>& renderer : FindInCurrentScene<MeshRenderer>(*Owner().Root())) {
    ++visited;
    // An index of -1 marks an object without a lightmap, which needs no record.
    if (renderer->lightmapIndex != -1) {
      data.rendererInfos.push_back({renderer, nullptr, renderer->lightmapIndex, renderer->lightmapScaleOffset});
    }
  }
  for (const Ref<Terrain>& terrain : FindInCurrentScene<Terrain>(*Owner().Root())) {
    ++visited;
    if (terrain->lightmapIndex != -1) {
      // The empty renderer is what makes ApplyRendererInfo turn to the terrain.
      data.rendererInfos.push_back({nullptr, terrain, terrain->lightmapIndex, terrain->lightmapScaleOffset});
    }
  }
  LogInfo("stored info for {} meshrenderers -> {}", visited, ownScene);
  // In a scene that is not active, the textures, mode and probes keep their defaults and only the
  // renderer records are stored.
  if (IsInActiveScene()) {
    data.lightmapsMode = mode;
    // A mask is applied to the lightmap of the same index, so a lightmap without one keeps its place in the list.
    const bool hasShadowMasks =
        std::ranges::any_of(lighting.lightmaps, [](const Lightmap& lightmap) { return bool(lightmap.shadowMask); });
    // With three lightmaps of which only the second has a mask, the mask list becomes none, mask,
    // none; with no mask at all it stays empty. LoadLightmaps relies on these equal indices.
    for (const Lightmap& lightmap : lighting.lightmaps) {
      data.lightmaps.push_back(lightmap.color);
      if (mode == LightmapsMode::CombinedDirectional) data.lightmapsDir.push_back(lightmap.direction);
      if (hasShadowMasks) data.shadowMasks.push_back(lightmap.shadowMask);
    }
    // The order matters, since SetBakedProbes matches stored probes to the engine's by position.
    for (const LightProbe& probe : lighting.lightProbes) data.lightProbes.push_back({probe.coefficients});
  }
  // Taken from the component's own flag, not worked out from the lights in the scene.
  data.hasRealtimeLights = latestBuildHasRealtimeLights;
  item.lightingScenariosData = std::move(data);
}

// Unpacks the stored probes under their scene names, which is where LoadLightProbes looks them up.
void AutoLoadBakingData::PrepareLightProbeArrays() {
  for (const LightingSceneItem& item : myScenesLightingData) {
    lightProbesRuntime_[item.sceneName] = lighting_scenarios::DeserializeLightProbes(item);
  }
}

void AutoLoadBakingData::LoadLightProbes(const LightingSceneItem& item) {
  try {
    // A name without unpacked probes makes at() throw, and a differing probe count makes
    // SetBakedProbes throw; both end in the warning below, with the engine's probes unchanged.
    lighting_scenarios::SetBakedProbes(lightProbesRuntime_.at(item.sceneName));
  } catch (const std::exception&) {
    LogWarning("Warning, error when trying to load lightprobes for scenario {} -> {}", OwnSceneName(), item.sceneName);
  }
}

}  // namespace veltora
