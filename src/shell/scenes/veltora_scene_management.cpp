#include "shell/scenes/veltora_scene_management.h"

namespace veltora {

bool VeltoraSceneManagement::CoverActiveScene(const std::string& sceneName) {
  if (!Scenes().CanLoad(sceneName)) {
    LogError("There is no scene named \"{}\"", sceneName);
    return false;
  }
  loadedSceneQueue_.emplace_back(Scenes().Active());
  loadedScene_ = sceneName;
  return true;
}

void VeltoraSceneManagement::LoadScene(const std::string& sceneName) {
  if (!CoverActiveScene(sceneName)) return;
  const Ref<Scene> covered = Scenes().Active();
  SetSceneActive(covered, false);
  Scenes().Load(sceneName, LoadMode::Additive);
  ShowOverlay(sceneName, covered);
}

Routine VeltoraSceneManagement::LoadSceneCoroutine(std::string sceneName) {
  co_await LoadInBackground(std::move(sceneName));
}

Task<> VeltoraSceneManagement::LoadInBackground(std::string sceneName) {
  if (!CoverActiveScene(sceneName)) co_return;
  const Ref<Scene> covered = Scenes().Active();
  const SceneRequest load = Scenes().LoadAsync(sceneName, LoadMode::Additive);
  SetSceneActive(covered, false);
  co_await load;
  ShowOverlay(sceneName, covered);
}

void VeltoraSceneManagement::ShowOverlay(const std::string& sceneName, const Ref<Scene>& covered) {
  if (const Ref<Scene> overlay = Scenes().Find(sceneName)) return Scenes().SetActive(overlay);
  std::erase(loadedSceneQueue_, covered);
  SetSceneActive(covered, true);
}

void VeltoraSceneManagement::UnloadCurrentScene() {
  if (!loadedScene_.empty()) Scenes().Unload(Scenes().Find(loadedScene_));
  if (loadedSceneQueue_.empty()) return;
  const Ref<Scene> covered = loadedSceneQueue_.front();
  loadedSceneQueue_.pop_front();
  SetSceneActive(covered, true);
  Scenes().SetActive(covered);
}

void VeltoraSceneManagement::SetSceneActive(const Ref<Scene>& scene, bool active) {
  if (!scene) return;
  for (const Ref<SceneObject>& root : scene->Roots()) {
    if (root) root->SetActive(active);
  }
}

}  // namespace veltora
