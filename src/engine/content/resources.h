#pragma once

#include "engine/core/type_info.h"
#include "engine/scene/task.h"

// Content that code finds by its path. `T` is a kind of asset, or `SceneObject` or a component for a template's root.
// The installation is searched first, then the bundles. A damaged file is logged and counts as missing.
namespace veltora {

/// How far an asynchronous load has got, from 0 to 1. Copies share it.
class LoadProgress {
 public:
  float Value() const { return *value_; }
  void Set(float value) const { *value_ = value; }

 private:
  std::shared_ptr<float> value_ = std::make_shared<float>(0.0f);
};

Ref<Object> LoadResource(std::string_view path, const TypeInfo& type);
Task<Ref<Object>> LoadResourceAsync(std::string path, const TypeInfo& type, LoadProgress progress = {});
std::vector<Ref<Object>> LoadAllResources(std::string_view folder, const TypeInfo& type);
Ref<Object> LoadContent(std::string_view reference, const TypeInfo& type);

/// By its path below "resources/", without extension. None, silently, when no `T` is there.
template <class T>
Ref<T> LoadResource(std::string_view path) {
  return LoadResource(path, TypeOf<T>()).template As<T>();
}

/// The same, in a later frame; the decoding is done on worker threads. `progress` moves on as each file that it
/// needs is decoded, and reaches 1 when the load is done.
template <class T>
Task<Ref<T>> LoadResourceAsync(std::string path, LoadProgress progress = {}) {
  co_return (co_await LoadResourceAsync(std::move(path), TypeOf<T>(), std::move(progress))).template As<T>();
}

/// Every `T` in a folder below "resources/" and its sub-folders, in the order of their paths.
template <class T>
std::vector<Ref<T>> LoadAllResources(std::string_view folder) {
  std::vector<Ref<T>> all;
  for (const Ref<Object>& found : LoadAllResources(folder, TypeOf<T>())) all.push_back(found.template As<T>());
  return all;
}

/// What content means by "@path" or "@path#name". Throws when there is no such `T`.
template <class T>
Ref<T> LoadContent(std::string_view reference) {
  return LoadContent(reference, TypeOf<T>()).template As<T>();
}

}  // namespace veltora
