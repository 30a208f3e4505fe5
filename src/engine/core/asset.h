#pragma once

#include <atomic>

#include "engine/core/type_info.h"

namespace veltora {

/// Something shared that lives outside the scenes: a texture, a mesh, a material. It is freed with its last handle.
class Asset : public Object {
 public:
  std::string name;

  /// Hands a new asset over to its handles. Content then fills its fields and calls `Enable`.
  static Ref<Asset> Adopt(std::unique_ptr<Asset> asset);
  /// Runs `OnEnabled`, the first time only.
  void Enable();
  /// Frees the asset at the end of the frame whoever holds it; handles read as none from now on.
  void Destroy();

  std::string ObjectPath() const override;
  static void Describe(TypeBuilder<Asset>& type);

 protected:
  /// Once, when the fields have their authored values and before any component that refers to the asset is created.
  virtual void OnEnabled() {}
  /// When an enabled asset is destroyed on purpose, not when its last handle goes.
  virtual void OnDestroyed() {}

 private:
  bool enabled_ = false;
};

/// An asset that holds shared state. One loaded from content exists once and stays across scene loads.
/// Data assets may refer to each other in circles, since all of them are destroyed when the application quits.
class DataAsset : public Asset {
 public:
  static void DestroyAll();
  static void Describe(TypeBuilder<DataAsset>& type);
};

/// Counts the live objects of a type, as a member of it: `LiveCounter<Material> live_;`. For tests that show that
/// nothing is left behind.
template <class T>
class LiveCounter {
 public:
  LiveCounter() { ++count_; }
  LiveCounter(const LiveCounter&) { ++count_; }
  LiveCounter& operator=(const LiveCounter&) = default;
  ~LiveCounter() { --count_; }
  static int Count() { return count_; }

 private:
  static inline std::atomic<int> count_ = 0;
};

/// Makes and enables an asset. Data assets must be made on the main thread.
template <class T, class... Args>
Ref<T> MakeAsset(Args&&... args) {
  std::unique_ptr<T> made = MakeObject<T>(std::forward<Args>(args)...);
  T* asset = made.get();
  const Ref<Asset> handle = Asset::Adopt(std::move(made));
  handle->Enable();
  return asset;
}

}  // namespace veltora
