#include "widgets/gallery/gallery_files.h"

#include "engine/system/folders.h"
#include "engine/text/culture.h"
#include "engine/text/strings.h"
#include "kit/resources/streaming_assets_map.h"

namespace veltora {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::ranges::stable_sort(names, CultureLess());
  return names;
}

}  // namespace

std::vector<std::string> PictureEndings() { return {".png", ".jpeg", ".jpg", ".tiff", ".tif"}; }

std::vector<std::string> PicturesInDataFolder(std::string_view folder) {
  return Sorted(PicturesInDataFolderAsListed(folder));
}

std::vector<std::string> PicturesInDataFolderAsListed(std::string_view folder) {
  return VeltoraStreamingAssetsMap::GetFiles(folder, PictureEndings());
}

std::vector<std::string> PicturesOnDisk(const Path& folder) {
  VeltoraStreamingAssetsMap::FolderData listing;
  try {
    for (const Path& file : ListFiles(folder)) listing.files.push_back(file.filename());
  } catch (const Error&) {
    return {};
  }
  return Sorted(listing.GetFiles("", PictureEndings()));
}

std::optional<std::string> RelativeToDataFolder(const std::string& path) {
  const std::string data = DataFolder();
  if (data.empty() || !path.starts_with(data)) return {};
  if (path.size() == data.size()) return "";
  if (path[data.size()] != '/' && path[data.size()] != '\\') return {};
  return path.substr(data.size() + 1);
}

}  // namespace veltora
