#pragma once

#include "engine/core/asset.h"
#include "engine/formats/json.h"
#include "engine/system/files.h"

namespace veltora {

/// Says what the read-only data folder holds, where that folder cannot be listed. Paths are relative to it, with either
/// slash, and their case counts. Without a map, or with a malformed one, nothing exists.
class VeltoraStreamingAssetsMap final : public DataAsset {
 public:
  using Names = std::vector<std::string>;

  struct FolderData {
    FolderData() = default;
    explicit FolderData(const Path& directory);
    explicit FolderData(const Json& tree);
    /// The form that `FolderData(const Json&)` reads.
    Json ToJson() const;

    /// Null when there is no such folder.
    const FolderData* GetFolder(std::string_view path) const;
    Names GetFiles(std::string_view path, const Names& filters = {}) const;
    Names GetFolders(std::string_view path) const;

    std::string name;
    std::vector<FolderData> folders;
    Names files;
  };

  std::string jsonFolder;  ///< The whole tree, written when the content is packed.

  static Ref<VeltoraStreamingAssetsMap> Data();
  static void Refresh() { Data(); }
  /// `filters` are name endings in any case, such as ".png"; without any, every file is listed.
  static Names GetFiles(std::string_view path, const Names& filters = {});
  static Names GetFolders(std::string_view path);
  static bool FolderExits(std::string_view path);
  static bool FileExits(std::string_view filePath);

  static void Describe(TypeBuilder<VeltoraStreamingAssetsMap>& type);

 private:
  static const FolderData* Root();
  void OnFieldsChanged() override { folderdata_.reset(); }

  std::optional<FolderData> folderdata_;
};

}  // namespace veltora
