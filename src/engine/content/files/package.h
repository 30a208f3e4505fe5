#pragma once

#include <map>

#include "engine/content/files/content_files.h"
#include "engine/content/importers.h"
#include "engine/formats/json.h"

namespace veltora {

class ObjectNames;
class Package;

/// A parsed JSON file.
struct Document {
  Package* package;
  std::string path;
  std::string location;
  Json root;

  /// "file:line:column"
  std::string Locate(TextPosition at) const { return fmt::format("{}:{}:{}", location, at.line, at.column); }
};

/// Remembers an asset without keeping it alive.
class WeakAsset {
 public:
  WeakAsset() = default;
  WeakAsset(const Ref<Asset>& asset);
  Ref<Asset> Lock() const;

 private:
  std::weak_ptr<Lifeline> lifeline_;
};

/// The installation or one bundle: its files, and what has been loaded from them.
class Package {
 public:
  /// What has been made of one file.
  struct Loaded {
    WeakAsset main;
    std::multimap<std::string, WeakAsset, std::less<>> named;  ///< A model's mesh and material may share a name.
    Ref<SceneObject> root;                                     ///< Of a template or a model; dormant.
    std::shared_ptr<ObjectNames> names;
    bool isImported = false;
    std::string importFailure;  ///< Why importing it last failed, as told; empty once it is imported.

    void Remember(const std::string& name, const Ref<Asset>& asset);
    std::vector<Ref<Asset>> AllNamed(std::string_view name) const;
    Ref<Asset> FindNamed(std::string_view name) const;
    std::vector<std::string> PartNames() const;
    /// Whether all that was imported is still in memory.
    bool IsWhole() const;
  };

  explicit Package(std::shared_ptr<const ContentFiles> files) : files_(std::move(files)) {}

  const ContentFiles& Files() const { return *files_; }
  const std::shared_ptr<const ContentFiles>& SharedFiles() const { return files_; }
  void ReplaceFiles(std::shared_ptr<const ContentFiles> files);

  /// Throws an error that names the file and the position.
  const Document& Parse(const std::string& path);
  Loaded& Of(const std::string& path) { return loaded_[path]; }
  const std::map<std::string, Loaded>& AllLoaded() const { return loaded_; }
  /// Keeps an asset alive for as long as the package.
  void Keep(Ref<Asset> asset) { kept_.push_back(std::move(asset)); }

  /// Reads and decodes a file that has an importer. The result may be called on any thread.
  std::function<FinishImport()> Decoder(const std::string& path) const;

  /// Destroys the templates, models and assets that were loaded from it.
  void DestroyLoaded();

 private:
  std::shared_ptr<const ContentFiles> files_;
  std::map<std::string, Document> documents_;
  std::map<std::string, Loaded> loaded_;
  std::vector<Ref<Asset>> kept_;
};

/// One file of one package.
struct ContentFile {
  Package* package;
  std::string path;

  auto operator<=>(const ContentFile&) const = default;
};

}  // namespace veltora
