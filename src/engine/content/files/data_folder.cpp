#include "engine/content/files/data_folder.h"

#include "engine/core/log.h"
#include "engine/system/folders.h"

namespace veltora {
namespace {

constexpr std::string_view kMergePrefix = "layers-";

/// Every change to the layers' files, as a new release of the installation brings, makes another tree of links: those
/// of earlier listings go, unless another copy of the program, which may still read one, runs beside this one.
void RemoveEarlierMerges(const Path& current) {
  const auto alone = SoleRun::Try();
  if (!alone) return;
  for (const Path& folder : ListFolders(current.parent_path())) {
    if (folder == current || !folder.filename().native().starts_with(kMergePrefix)) continue;
    try {
      // Links are removed, never what they lead to.
      RemoveFolder(folder);
    } catch (const Error& error) {
      LogWarning("{}", error.what());
    }
  }
}

}  // namespace

Path MergedDataFolder(std::span<const Path> roots) {
  std::vector<Path> layers;
  for (const Path& root : roots) layers.push_back((root / "data").lexically_normal());
  const Path first = layers.at(0);
  std::erase_if(layers, [](const Path& layer) { return !FolderExists(layer); });
  if (layers.size() <= 1) return layers.empty() ? first : layers.front();

  std::map<Path, Path> targets;
  std::string listing;
  for (const Path& layer : layers) {
    for (const Path& file : ListFiles(layer, Depth::Recursive)) {
      targets.try_emplace(file.lexically_relative(layer), file);
      listing += file.string() + '\n';
    }
  }
  // Named after what it shows, so that it is never out of date and two runs can share it.
  const Path merged =
      TemporaryFolder() / fmt::format("{}{:016x}", kMergePrefix, std::hash<std::string>{}(listing)) / "data";
  for (const auto& [name, target] : targets) {
    CreateFolder((merged / name).parent_path());
    std::error_code error;
    std::filesystem::create_symlink(target, merged / name, error);
    if (error && error != std::errc::file_exists) throw std::filesystem::filesystem_error("link", merged / name, error);
  }
  RemoveEarlierMerges(merged.parent_path());
  return merged;
}

}  // namespace veltora
