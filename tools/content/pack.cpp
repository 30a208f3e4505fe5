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

/// Takes away what a pack killed while writing left beside the file.
void RemoveDraftsBeside(const Path& file) {
  RemoveAbandonedDrafts(std::filesystem::absolute(file).parent_path(), Depth::Top);
}

}  // namespace

void PackBundle(const std::string& folders, const Path& bundle) {
  // A bundle is written out of order, each file's header filled in after its bytes, and read back whole before it is
  // kept, which neither a pipe nor a device allows: said before anything is read, and without touching what is there.
  if (IsDeviceOrPipe(bundle)) {
    throw Error("Cannot pack into {}: a bundle is written to a file on a disk, not to a pipe or a device",
                bundle.string());
  }
  const std::shared_ptr<const ContentFiles> content = ContentFiles::OfFolders(ExistingLayers(folders));
  // Each file goes from its folder into the bundle as the bundle is written, so that a product larger than the memory
  // at hand packs too.
  std::map<std::string, Path> files;
  for (const std::string& path : content->Paths()) {
    const Path location(content->Location(path));
    if (location.lexically_normal() == std::filesystem::absolute(bundle).lexically_normal()) continue;
    // Told before anything is read: a bundle that the application would refuse is not worth the memory it takes.
    // One whose size cannot be read is told of when it is read.
    if (const std::optional<std::string> why = TooLargeToArchive(FileSize(location).value_or(0))) {
      throw Error("{} {}", location.string(), *why);
    }
    files.emplace(path, location);
  }
  if (files.empty()) throw Error("There is nothing to pack in \"{}\"", folders);
  RemoveDraftsBeside(bundle);
  // Until it is committed, the old bundle stays as it was.
  FileReplacement output(bundle);
  WriteZip(files, [&](std::uint64_t offset, std::string_view bytes) { output.WriteAt(offset, bytes); });
  output.Commit();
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
  const Path file = outputFolder / kResourcesFolder / "StreamingAssetsMapData.asset.json";
  RemoveDraftsBeside(file);
  WriteFile(file, asset.Write(2) + '\n');
}

}  // namespace veltora
