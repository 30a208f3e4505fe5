#include "commands.h"
#include "engine/content/files/content_files.h"
#include "engine/content/files/content_path.h"
#include "engine/content/files/data_folder.h"
#include "engine/formats/json.h"
#include "engine/formats/zip.h"

namespace veltora {
namespace {

std::vector<Path> ExistingLayers(const std::string& folders) {
  std::vector<Path> roots = SplitLayers(folders);
  if (std::ranges::none_of(roots, FolderExists)) throw Error("There is no content folder \"{}\"", folders);
  return roots;
}

Json DescribeFolder(const Path& folder) {
  Json folders = Json::Array();
  for (const Path& inner : ListFolders(folder)) folders.Append(DescribeFolder(inner));
  Json files = Json::Array();
  for (const Path& file : ListFiles(folder)) files.Append(file.filename().string());
  return Json::Object({{"name", folder.filename().string()}, {"folders", folders}, {"files", files}});
}

}  // namespace

void PackBundle(const std::string& folders, const Path& bundle) {
  const std::shared_ptr<const ContentFiles> content = ContentFiles::OfFolders(ExistingLayers(folders));
  std::map<std::string, std::string> files;
  for (const std::string& path : content->Paths()) {
    if (Path(content->Location(path)).lexically_normal() != std::filesystem::absolute(bundle).lexically_normal()) {
      files[path] = content->Read(path);
    }
  }
  if (files.empty()) throw Error("There is nothing to pack in \"{}\"", folders);
  WriteFile(bundle, MakeZip(files));
  // What the application would refuse after the download is better refused here.
  try {
    ContentFiles::OfArchive(bundle);
  } catch (const Error&) {
    RemoveFile(bundle);
    throw;
  }
}

void PackDataMap(const std::string& folders, const Path& outputFolder) {
  const Json tree = DescribeFolder(MergedDataFolder(ExistingLayers(folders)));
  const Json asset = Json::Object({{"type", "VeltoraStreamingAssetsMap"}, {"jsonFolder", tree.Write()}});
  WriteFile(outputFolder / kResourcesFolder / "StreamingAssetsMapData.asset.json", asset.Write(2) + '\n');
}

}  // namespace veltora
