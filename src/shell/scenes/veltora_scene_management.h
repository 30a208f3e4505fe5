#pragma once

#include <deque>

#include "engine/scene/scenes.h"

namespace veltora {

/// Lays one scene over the active one, which stays loaded with its root objects deactivated until the overlay goes.
class VeltoraSceneManagement {
 public:
  /// An unknown scene is logged and changes nothing; after an unreadable one the covered scene comes back.
  void LoadScene(const std::string& sceneName);
  Routine LoadSceneCoroutine(std::string sceneName);
  /// Unloads the last overlay and brings back the scene that was covered first.
  void UnloadCurrentScene();
  static void SetSceneActive(const Ref<Scene>& scene, bool active);

 private:
  bool CoverActiveScene(const std::string& sceneName);
  /// A task, because covering a scene stops the routines of its components, the one that asked among them.
  Task<> LoadInBackground(std::string sceneName);
  void ShowOverlay(const std::string& sceneName, const Ref<Scene>& covered);

  std::deque<Ref<Scene>> loadedSceneQueue_;
  std::string loadedScene_;
};

}  // namespace veltora
