#include "kit/services/singleton_template.h"

#include "engine/core/type_builder.h"

namespace veltora {

void SingletonBase::Describe(TypeBuilder<SingletonBase>& type) { type.Fields(FIELD(dontDestroyOnSceneChange)); }

void SingletonBase::Wake(State& state) {
  if (dontDestroyOnSceneChange) Owner().KeepAcrossSceneLoads();
  state.applicationIsQuitting = false;
}

Ref<Component> SingletonBase::FindOrCreate(State& state, const TypeInfo& type,
                                           FunctionRef<std::vector<Ref<Component>>()> findActive) {
  if (state.applicationIsQuitting) {
    LogWarning(
        "[Singleton] Instance 'veltora::{}' already destroyed on application quit. "
        "Won't create again - returning null.",
        type.Name());
    return nullptr;
  }
  if (state.instance) return state.instance;

  const std::vector<Ref<Component>> found = findActive();
  if (found.size() > 1) {
    LogError(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
        "Reopenning the scene might fix it.");
  }
  if (!found.empty()) return state.instance = found.front();

  // A service that asks for itself while it is being created is found by the search above.
  const std::string name = "(singleton) veltora::" + type.Name();
  const Ref<SceneObject> object = SceneObject::Create(name);
  object->KeepAcrossSceneLoads();
  state.instance = object->Add(type);
  LogInfo(
      "[Singleton] An instance of veltora::{} is needed in the scene, so '{}' was created and is kept across "
      "scene loads.",
      type.Name(), name);
  return state.instance;
}

}  // namespace veltora
