#pragma once

#include "engine/scene/task.h"
#include "engine/system/files.h"

namespace veltora {

class ContentFiles;
class Package;

/// A loaded zip file of content. Its scenes load by name, and its resources are found, until it is unloaded.
/// Its file may be replaced or removed meanwhile.
class Bundle final : public Object {
 public:
  /// Throws when the file is missing, damaged or hostile.
  static Ref<Bundle> Load(const Path& file);

  /// The same, opening and checking the file off the main thread.
  static Task<Ref<Bundle>> LoadAsync(Path file);

  std::vector<std::string> SceneNames() const;
  /// Handles to the bundle read as none afterwards. With `withLoadedObjects`, so do those to its templates and assets;
  /// without, they stay for whoever uses them.
  void Unload(bool withLoadedObjects);

 private:
  static Ref<Bundle> Register(std::shared_ptr<const ContentFiles> files);

  std::shared_ptr<Package> package_;
};

}  // namespace veltora
