#include "engine/content/files/data_folder.h"

#include "engine/system/folders.h"

namespace veltora {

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
  const Path merged = TemporaryFolder() / fmt::format("layers-{:016x}", std::hash<std::string>{}(listing)) / "data";
  for (const auto& [name, target] : targets) {
    CreateFolder((merged / name).parent_path());
    std::error_code error;
    std::filesystem::create_symlink(target, merged / name, error);
    if (error && error != std::errc::file_exists) throw std::filesystem::filesystem_error("link", merged / name, error);
  }
  return merged;
}

}  // namespace veltora
