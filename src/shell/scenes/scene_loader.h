#pragma once

#include "engine/scene/component.h"

namespace veltora {

class SceneQualitySettingsHandler;

/// Goes from scene to scene behind the loading panel, which the loaded scene then hides. All loaders share one history
/// of the last 100 scenes that were left. A load that needs another quality level passes through the quality-change
/// scene.
class SceneLoader final : public Component {
 public:
  std::string sceneName;
  bool useTranslation = true;  ///< `loadingText` is a term.
  std::string loadingText = "MenuLoading/CHARGEMENT";
  bool showLoadingPanel = true;
  bool useAsyncLoading = true;
  bool forceIntermediateScene = false;
  bool allowSceneReload = false;
  float uiSyncLoadDelay = 0.1f;  ///< Lets the panel show before a synchronous load.

  void LoadScene() { LoadSceneFromName(sceneName); }
  void LoadSceneWithoutHistory() { LoadSceneFromNameWithoutHistory(sceneName); }
  void LoadSceneFromName(const std::string& name) { LoadSceneFromNameAndPushHistory(name, true); }
  void LoadSceneFromNameWithoutHistory(const std::string& name) { LoadSceneFromNameAndPushHistory(name, false); }
  void LoadSceneFromNameAndPushHistory(const std::string& name, bool pushHistory);
  void LoadSceneFromNameAndPushHistory(const std::string& name, bool pushHistory, bool allowReload);
  void LoadSceneFromId(int id) { LoadSceneFromIdAndPushHistory(id, true); }
  void LoadSceneFromIdWithoutHistory(int id) { LoadSceneFromIdAndPushHistory(id, false); }
  void LoadSceneFromIdAndPushHistory(int id, bool pushHistory);
  void LoadSceneFromIdAndPushHistory(int id, bool pushHistory, bool allowReload);
  /// The newest scene of the history, or else the first of the build.
  void LoadPreviousScene();
  void ReloadCurrentScene();

  /// Records the active scene, unless it is the handler's quality-change scene.
  static void PushSceneHistory(const Ref<SceneQualitySettingsHandler>& quality);
  static void VeltoraSceneManagementLoad(const std::string& name);
  static void VeltoraSceneManagementUnloadCurrent();
  /// The scene last asked for, the quality-change scene excepted.
  static const std::string& CurrentLoadingScene();

  static void Describe(TypeBuilder<SceneLoader>& type);

 private:
  /// `buildIndex` is given for a load by index.
  void Request(const std::string& name, std::optional<int> buildIndex, bool pushHistory, bool allowReload);
  Routine LoadSceneCoroutine(std::string name, std::optional<int> buildIndex);
};

}  // namespace veltora
