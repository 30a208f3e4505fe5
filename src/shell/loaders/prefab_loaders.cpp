/*
 * Makes instances of templates in three ways: from a list, from resources by path, and once per
 * run for a template that must outlast scene loads. The list loader may hold several instances of
 * one template, whereas the resource loader keeps one per path, and its immediate and background
 * loads both end in Add.
 */
#include "shell/loaders/prefab_loaders.h"

#include "engine/content/resources.h"
#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"

namespace veltora {
namespace {

struct InstantiatedSingletons {
  std::vector<Ref<SceneObject>> templates;
};

}  // namespace

void PrefabLoader::Describe(TypeBuilder<PrefabLoader>& type) {
  type.Fields(FIELD(prefabList), FIELD(parentTransform));
  type.Operations(OVERLOAD(LoadPrefab, const std::string&), OVERLOAD(LoadPrefab, const Ref<SceneObject>&),
                  OPERATION(LoadAllPrefab), OPERATION(UnloadAll), OPERATION(CleanLoadedList));
}

void PrefabLoader::LoadPrefab(const std::string& prefabName) {
  // Empty list entries are passed over before their name is read.
  const auto found =
      std::ranges::find_if(prefabList, [&](const auto& prefab) { return prefab && prefab->name == prefabName; });
  if (found == prefabList.end()) return LogError("[PrefabLoader] prefab not found {}", prefabName);
  LoadPrefab(*found);
}

void PrefabLoader::LoadPrefab(const Ref<SceneObject>& prefab) {
  // Cleaning before each addition keeps destroyed instances from piling up in the list.
  CleanLoadedList();
  loadedList_.push_back(Instantiate(prefab, parentTransform));
}

void PrefabLoader::LoadAllPrefab() {
  // Works on a copy, since code that runs in a new instance could change the list.
  for (const Ref<SceneObject>& prefab : std::vector(prefabList)) LoadPrefab(prefab);
}

void PrefabLoader::UnloadAll() {
  // The list is emptied first, so anything loaded while the instances are destroyed is kept in the
  // new list.
  for (const Ref<SceneObject>& instance : std::exchange(loadedList_, {})) {
    if (instance) instance->Destroy();
  }
}

void PrefabLoader::CleanLoadedList() {
  std::erase_if(loadedList_, [](const auto& instance) { return !instance; });
}

void PrefabResourceLoader::Describe(TypeBuilder<PrefabResourceLoader>& type) {
  type.Fields(FIELD(useAsyncLoad), FIELD(parentTransform), FIELD(onLoadedDone));
  type.Operations(OPERATION(LoadResource), OPERATION(LoadResourceImmediat), OPERATION(Add), OPERATION(Unload),
                  OPERATION(UnloadAll));
}

bool PrefabResourceLoader::RefuseIfLoaded(const std::string& path) const {
  if (!loadedDict_.contains(path)) return false;
  LogError("[ResourceLoader] resource already loaded : {}", path);
  return true;
}

void PrefabResourceLoader::LoadResource(const std::string& resourcePath) {
  if (RefuseIfLoaded(resourcePath)) return;
  if (!useAsyncLoad) return LoadResourceImmediat(resourcePath);
  Start(LoadInBackground(resourcePath));
}

// Takes the path by value, because the caller's string may be gone when the load ends.
Routine PrefabResourceLoader::LoadInBackground(std::string path) {
  Add(path, co_await LoadResourceAsync<SceneObject>(path));
}

void PrefabResourceLoader::LoadResourceImmediat(const std::string& resourcePath) {
  // Qualified because the member of the same name hides the free function here.
  Add(resourcePath, veltora::LoadResource<SceneObject>(resourcePath));
}

void PrefabResourceLoader::Add(const std::string& path, const Ref<SceneObject>& prefab) {
  if (!prefab) return LogError("[ResourceLoader] resource not found : {}", path);
  // Checked again because two background loads of one path can both pass the check in
  // LoadResource; the later arrival is refused and raises no event.
  if (RefuseIfLoaded(path)) return;
  loadedDict_[path] = Instantiate(prefab, parentTransform);
  onLoadedDone.Raise();
}

void PrefabResourceLoader::Unload(const std::string& resourcePath) {
  // Extracting frees the path before the instance is destroyed, and an unknown path gives an empty
  // node. The node also keeps the key alive, to which UnloadAll's argument refers.
  const auto loaded = loadedDict_.extract(resourcePath);
  if (loaded && loaded.mapped()) loaded.mapped()->Destroy();
}

void PrefabResourceLoader::UnloadAll() {
  while (!loadedDict_.empty()) Unload(loadedDict_.begin()->first);
}

void prefabsSingleton::Describe(TypeBuilder<prefabsSingleton>& type) { type.Fields(FIELD(prefabTarget)); }

void prefabsSingleton::OnEnabled() {
  auto& templates = Slot<InstantiatedSingletons>().templates;
  // The record is of the template, not of its instance, so a later component with the same target
  // makes nothing.
  if (std::ranges::count(templates, prefabTarget) > 0) return;
  // Recorded first, since the instance may itself carry a component that asks for the same template.
  if (prefabTarget) templates.push_back(prefabTarget);
  Instantiate(prefabTarget)->KeepAcrossSceneLoads();
}

}  // namespace veltora
