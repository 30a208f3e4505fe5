#include "commands.h"
#include "engine/content/files/content_files.h"
#include "engine/content/files/content_path.h"
#include "engine/content/files/data_folder.h"
#include "engine/formats/json.h"
#include "engine/formats/zip.h"
#include "engine/system/files.h"
#include "kit/resources/streaming_assets_map.h"

namespace veltora {
namespace {

std::vector<Path> ExistingLayers(const std::string& folders) {
  std::vector<Path> roots = SplitLayers(folders);
  if (std::ranges::none_of(roots, FolderExists)) throw Error("There is no content folder \"{}\"", folders);
  return roots;
}

/// Writes the file, first taking away what a pack killed while writing left beside it.
void WriteOutput(const Path& file, std::string_view bytes) {
  RemoveAbandonedDrafts(std::filesystem::absolute(file).parent_path(), Depth::Top);
  WriteFile(file, bytes);
}

}  // namespace

void PackBundle(const std::string& folders, const Path& bundle) {
  const std::shared_ptr<const ContentFiles> content = ContentFiles::OfFolders(ExistingLayers(folders));
  std::vector<std::string> paths;
  for (const std::string& path : content->Paths()) {
    const Path location(content->Location(path));
    if (location.lexically_normal() == std::filesystem::absolute(bundle).lexically_normal()) continue;
    // Told before anything is read: a bundle that the application would refuse is not worth the memory it takes.
    // One whose size cannot be read is told of when it is read.
    if (const std::optional<std::string> why = TooLargeToArchive(FileSize(location).value_or(0))) {
      throw Error("{} {}", location.string(), *why);
    }
    paths.push_back(path);
  }
  std::map<std::string, std::string> files;
  for (const std::string& path : paths) files[path] = content->Read(path);
  if (files.empty()) throw Error("There is nothing to pack in \"{}\"", folders);
  WriteOutput(bundle, MakeZip(files));
  // What the application would refuse after the download is better refused here.
  try {
    ContentFiles::OfArchive(bundle);
  } catch (const Error&) {
    RemoveFile(bundle);
    throw;
  }
}

void PackDataMap(const std::string& folders, const Path& outputFolder) {
  const Json tree = VeltoraStreamingAssetsMap::FolderData(MergedDataFolder(ExistingLayers(folders))).ToJson();
  const Json asset = Json::Object({{"type", "VeltoraStreamingAssetsMap"}, {"jsonFolder", tree.Write()}});
  WriteOutput(outputFolder / kResourcesFolder / "StreamingAssetsMapData.asset.json", asset.Write(2) + '\n');
}

}  // namespace veltora
