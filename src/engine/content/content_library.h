#pragma once

#include "engine/content/files/package.h"
#include "engine/content/reading/scene_links.h"

namespace veltora {

/// What "application.json" says.
struct ApplicationSettings {
  std::string name = "Veltora";
  std::string company;
  std::string version;
  std::vector<std::string> scenes;  ///< In build order.

  static void Describe(TypeBuilder<ApplicationSettings>& type);
};

/// All content of the running application: the installation and the loaded bundles. Components rarely need more of it
/// than `Settings`; see resources.h and bundle.h.
class ContentLibrary {
 public:
  ContentLibrary();

  /// Opens the installation, given as a folder or as layers "FIRST:SECOND", and makes its scenes and its data folder
  /// known. Throws when there is no such folder.
  void Open(const std::string& folders);
  /// Takes notice of files that were added since. What is loaded stays as it is.
  void Rescan();
  const ApplicationSettings& Settings() const { return settings_; }

  Package& Installation() { return installation_; }
  void AddBundle(std::shared_ptr<Package> bundle);
  void RemoveBundle(const Package& bundle);

  /// The files that `path` may mean: those of `own` first, then the installation's. Code, which has no package of its
  /// own, sees the installation and then the bundles.
  std::vector<ContentFile> FilesNamed(Package* own, std::string_view path);
  /// The files of the installation and then of the bundles whose paths start with `prefix`.
  std::vector<ContentFile> FilesBelow(std::string_view prefix);
  /// By name or by path. The newest bundle that has the scene wins, and the installation comes last.
  std::optional<ContentFile> FindScene(std::string_view name);

  /// Everything loaded that content can name, with the reference that names it.
  std::vector<std::pair<Ref<Object>, std::string>> LoadedReferences();
  /// The shared result of converting `asset`; none when there is no such conversion.
  Ref<Asset> Convert(Asset& asset, const TypeInfo& to);
  SceneLinks& Links() { return links_; }
  /// The files, by location, that were found and could not be imported, since the start.
  const std::vector<std::string>& FailedImports() const { return failedImports_; }
  void NoteFailedImport(std::string location) { failedImports_.push_back(std::move(location)); }

 private:
  std::vector<Package*> Packages();
  void ReadSettings();

  std::vector<Path> roots_;
  ApplicationSettings settings_;
  Package installation_;
  std::vector<std::shared_ptr<Package>> bundles_;
  std::map<std::pair<std::uint64_t, const TypeInfo*>, WeakAsset> converted_;  ///< By source and type.
  /// Templates and models of unloaded bundles. Each later unload frees those that nothing refers to.
  std::vector<Ref<SceneObject>> strayTemplates_;
  SceneLinks links_;
  std::vector<std::string> failedImports_;
  bool languageRestored_ = false;
};

inline ContentLibrary& Content() { return Slot<ContentLibrary>(); }

}  // namespace veltora
