#pragma once

#include "engine/core/asset.h"
#include "engine/scene/component.h"

namespace veltora {

class PostProfileSwitcherSettings;
class SceneLoader;

/// The band of quality levels that one scene may run in, and its post-processing profiles.
struct SceneQualityItem {
  std::string sceneName;
  int minQualityLevel = 1;
  int maxQualityLevel = 5;
  Ref<PostProfileSwitcherSettings> ppSwitcher;

  int ClampQualitySettings(int level) const { return Clamp(level, minQualityLevel, maxQualityLevel); }
  static void Describe(TypeBuilder<SceneQualityItem>& type);
};

class SceneQualitySettingsHandlerData final : public DataAsset {
 public:
  std::vector<SceneQualityItem> scenes;

  static void Describe(TypeBuilder<SceneQualitySettingsHandlerData>& type);
};

/// Keeps the quality level at the user's choice, within the band of each scene. A change of level happens in an
/// intermediate scene, which must hold a handler too.
class SceneQualitySettingsHandler final : public Component {
 public:
  std::string changeQualitySceneName = "QualityChangeScene";
  Ref<SceneQualitySettingsHandlerData> handlerData;
  Ref<SceneLoader> loader;  ///< It must not force the intermediate scene.

  /// Notes the level at start and restores the user's choice. Only the first call of a run does anything.
  static void Init();
  /// Kept across runs. A new value takes effect at the next change of scene.
  static int CurrentDesiredQuality();
  static void SetCurrentDesiredQuality(int level);
  static int CurrentLoadedQuality();
  static void SetCurrentLoadedQuality(int level);
  static void ResetPlayerPref();

  const std::string& GetChangeQualitySceneName() const { return changeQualitySceneName; }
  /// Null for a scene without a row.
  const SceneQualityItem* GetQualityHandlerData(const std::string& sceneName) const;
  /// A scene without a row runs at the level that the application started with.
  int GetQualityForScene(const std::string& sceneName) const;
  bool NeedToChangeQualityForScene(const std::string& sceneName) const;

  void ChangeQualityAndLoadScene(const std::string& sceneName);
  /// Passes through the intermediate scene whatever the levels.
  void DelaySceneLoad(const std::string& sceneName);
  void LoadScene(const std::string& sceneName);
  void Process();

  static void Describe(TypeBuilder<SceneQualitySettingsHandler>& type);

 private:
  void OnCreated() override { Init(); }
  void OnEnabled() override;
  void OnEnableDelayed();
};

}  // namespace veltora
