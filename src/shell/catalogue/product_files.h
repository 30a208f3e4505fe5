#pragma once

#include <map>

#include "engine/scene/component.h"

namespace veltora {

class Bundle;
class LabelBase;

/// The loaded bundles of the last launched product, by the paths of their files. They outlive scene loads.
namespace VeltorProductAssetBundles {

bool Exists(const std::string& path);
Ref<Bundle> GetBundle(const std::string& path);
/// False, changing nothing, when the path is registered.
bool Add(const std::string& path, Ref<Bundle> bundle);
/// False when the path is not registered.
bool Unload(const std::string& path, bool unloadAllLoadedObjects);
std::vector<std::string> GetLoadedAssetsBundle();
/// A file that does not load registers nothing.
Routine LoadBundle(std::string path);

}  // namespace VeltorProductAssetBundles

/// Finds a data file or document of the launched product by its file name.
class VeltoraProductAssetLoader final : public Component {
 public:
  std::string mAssetName;
  EventHook<std::string> onAssetPathFound;

  /// From file name to the path of its copy.
  static std::map<std::string, std::string>& CurrentAssetDict();
  static std::optional<std::string> GetAssetPath(const std::string& name);
  std::optional<std::string> GetAssetPath() const { return GetAssetPath(mAssetName); }

  /// Raises the hook, if the product has the file.
  void LoadAsset(const std::string& name);
  void LoadAsset() { LoadAsset(mAssetName); }

  static void Describe(TypeBuilder<VeltoraProductAssetLoader>& type);
};

struct VeltorProductUiTextDocumentItem {
  std::string lang;
  std::string assetDocName;

  static void Describe(TypeBuilder<VeltorProductUiTextDocumentItem>& type);
};

/// Shows a text file of the launched product: the one for the current language, or else the first.
class VeltorProductUiTextDocument final : public Component {
 public:
  std::vector<VeltorProductUiTextDocumentItem> documents;
  Ref<LabelBase> mText;

  void LoadText();
  static void Describe(TypeBuilder<VeltorProductUiTextDocument>& type);

 private:
  void OnEnabled() override;
};

}  // namespace veltora
