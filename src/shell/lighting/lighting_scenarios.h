#pragma once

#include <map>

#include "engine/render/components/renderer.h"
#include "engine/render/components/terrain.h"
#include "engine/render/lighting/lighting.h"
#include "engine/scene/scenes.h"

namespace veltora {

/// One baked probe: coefficient k of colour channel c at c * 9 + k.
struct SphericalHarmonics {
  std::vector<float> coefficients;  ///< 27; missing ones read as 0.

  static void Describe(TypeBuilder<SphericalHarmonics>& type);
};

/// Where a lightmapped mesh renderer or terrain finds its light. One of the two is set.
struct RendererInfo {
  Ref<Renderer> renderer;
  Ref<Terrain> terrain;
  int lightmapIndex = -1;
  Vec4 lightmapOffsetScale{1, 1, 0, 0};

  static void Describe(TypeBuilder<RendererInfo>& type);
};

/// One captured lighting set-up. Only the scene that was active at capture holds textures, mode and probes.
struct LightingScenarioData {
  std::vector<RendererInfo> rendererInfos;
  std::vector<Ref<Texture>> lightmaps;
  std::vector<Ref<Texture>> lightmapsDir;  ///< Only in the combined directional mode.
  std::vector<Ref<Texture>> shadowMasks;   ///< Missing masks are left out.
  LightmapsMode lightmapsMode = LightmapsMode::NonDirectional;
  std::vector<SphericalHarmonics> lightProbes;
  bool hasRealtimeLights = false;

  static void Describe(TypeBuilder<LightingScenarioData>& type);
};

/// The data of one lighting scene, by its name.
struct LightingSceneItem {
  std::string sceneName;
  LightingScenarioData lightingScenariosData;

  static void Describe(TypeBuilder<LightingSceneItem>& type);
};

/// What the lighting-scenario components share: building the engine's lightmaps and probes from stored data, and
/// placing renderers in them.
namespace lighting_scenarios {

/// None when the item stores no lightmap.
std::optional<std::vector<Lightmap>> LoadLightmaps(const LightingSceneItem& item, std::string_view where);
/// A record that fails ends the pass, with an error line that begins with `errorContext`. Without `withTerrains`, a
/// record of a terrain counts as one without a renderer.
void ApplyRendererInfo(const std::vector<RendererInfo>& infos, std::string_view errorContext, bool withTerrains);
std::vector<LightHarmonics> DeserializeLightProbes(const LightingSceneItem& item);
/// Gives the engine's probes, in order, the stored coefficients; throws when the counts differ.
void SetBakedProbes(const std::vector<LightHarmonics>& probes);
bool IsSceneLoaded(std::string_view name);

}  // namespace lighting_scenarios

/// Keeps, for each lighting scene that its own scene can be shown with, the baked-lighting data that its own renderers
/// need, and applies it when that scenario is chosen. Every enabled one is in a process-wide registry. The component
/// of the active scene also applies the lightmaps and their mode, which are global to the engine.
class AutoLoadBakingData final : public Component {
 public:
  std::vector<LightingSceneItem> myScenesLightingData;
  bool verbose = false;
  bool latestBuildHasRealtimeLights = false;

  /// Every registered component, in order of enabling.
  static std::vector<Ref<AutoLoadBakingData>>& sList();
  static void sLoadLightingScenario(const std::string& sceneName);
  static void sStoreLightmapInfos(const std::string& sceneName);
  static void sClearLightmapInfos();
  static void sClearLightmapInfos(const std::vector<std::string>& keepSceneList);

  void LoadLightingScenario(const std::string& sceneName);
  void LoadLightingScenario(const LightingSceneItem& item);
  /// Captures the lighting in effect now under that name, replacing what it held.
  void StoreLightmapInfos(const std::string& sceneName);
  void StoreLightmapInfos(LightingSceneItem& item);
  void ClearLightmapInfos() { myScenesLightingData.clear(); }
  void ClearLightmapInfos(const std::vector<std::string>& keepSceneList);
  /// Applies the item's probes; the scenario switch never does.
  void LoadLightProbes(const LightingSceneItem& item);

  static Ref<Scene> GetCurrentScene(const SceneObject& root);
  /// Every T on an active object of the scene that `root` tops.
  template <class T>
  static std::vector<Ref<T>> FindInCurrentScene(const SceneObject& root) {
    const Ref<Scene> scene = GetCurrentScene(root);
    std::vector<Ref<T>> found;
    if (!scene) return found;
    // A search below an object takes that object's own components even when it is switched off.
    for (const Ref<SceneObject>& top : scene->Roots()) {
      if (top->IsActiveSelf()) std::ranges::copy(top->GetAllInChildren<T>(), std::back_inserter(found));
    }
    return found;
  }

  static void Describe(TypeBuilder<AutoLoadBakingData>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override { PrepareLightProbeArrays(); }
  void PrepareLightProbeArrays();
  std::string OwnSceneName() const;
  bool IsInActiveScene() const;

  std::map<std::string, std::vector<LightHarmonics>> lightProbesRuntime_;
};

}  // namespace veltora
