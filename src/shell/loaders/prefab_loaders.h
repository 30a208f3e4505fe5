#pragma once

#include <map>

#include "engine/scene/component.h"

namespace veltora {

/// Makes instances of the templates of a list.
class PrefabLoader final : public Component {
 public:
  std::vector<Ref<SceneObject>> prefabList;
  Ref<SceneObject> parentTransform;

  /// The first template of that name.
  void LoadPrefab(const std::string& prefabName);
  void LoadPrefab(const Ref<SceneObject>& prefab);
  void LoadAllPrefab();
  void UnloadAll();
  /// Forgets the instances that no longer exist.
  void CleanLoadedList();

  static void Describe(TypeBuilder<PrefabLoader>& type);

 private:
  std::vector<Ref<SceneObject>> loadedList_;
};

/// Makes one instance of each template that it is asked to find among the resources.
class PrefabResourceLoader final : public Component {
 public:
  bool useAsyncLoad = true;
  Ref<SceneObject> parentTransform;
  EventHook<> onLoadedDone;

  void LoadResource(const std::string& resourcePath);
  void LoadResourceImmediat(const std::string& resourcePath);
  /// A path that is loaded already is refused with an error line.
  void Add(const std::string& path, const Ref<SceneObject>& prefab);
  void Unload(const std::string& resourcePath);
  void UnloadAll();

  static void Describe(TypeBuilder<PrefabResourceLoader>& type);

 private:
  bool RefuseIfLoaded(const std::string& path) const;
  Routine LoadInBackground(std::string path);

  std::map<std::string, Ref<SceneObject>> loadedDict_;
};

/// Makes the one instance that a template has in a run, and keeps it across scene loads.
// NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
class prefabsSingleton final : public Component {
 public:
  Ref<SceneObject> prefabTarget;

  static void Describe(TypeBuilder<prefabsSingleton>& type);

 private:
  void OnEnabled() override;
};

}  // namespace veltora
