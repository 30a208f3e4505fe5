#include "shell/scenes/veltora_scene_management.h"

namespace veltora {
namespace {

/// The overlay is the last scene loaded under its name: an overlay laid over a copy of itself leaves that copy first.
Ref<Scene> NewestNamed(const std::string& name) {
  const std::vector<Ref<Scene>> loaded = Scenes().Loaded();
  const auto found =
      std::find_if(loaded.rbegin(), loaded.rend(), [&](const Ref<Scene>& scene) { return scene->Name() == name; });
  return found == loaded.rend() ? nullptr : *found;
}

}  // namespace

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
  if (const Ref<Scene> overlay = NewestNamed(sceneName)) return Scenes().SetActive(overlay);
  std::erase(loadedSceneQueue_, covered);
  SetSceneActive(covered, true);
}

void VeltoraSceneManagement::UnloadCurrentScene() {
  if (!loadedScene_.empty()) Scenes().Unload(NewestNamed(loadedScene_));
  // A covered scene that a later load has replaced is gone; the one covered after it comes back in its place.
  while (!loadedSceneQueue_.empty() && !loadedSceneQueue_.front()) loadedSceneQueue_.pop_front();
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
