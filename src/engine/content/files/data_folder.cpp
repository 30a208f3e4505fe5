#include "engine/content/files/data_folder.h"

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/system/folders.h"
#include "engine/text/unicode.h"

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

/// A disk formatted for another system, such as a stick or a shared partition, makes no symbolic links.
bool HasNoLinks(std::error_code error) {
  return error == std::errc::function_not_supported || error == std::errc::operation_not_permitted ||
         error == std::errc::operation_not_supported;
}

/// Where links cannot be made, the merged folder holds copies, made again when the file they copy has changed since.
/// A copy bears the time of its file, so that a file put back with an earlier time, as unpacking a release does,
/// is a change too. Such disks may keep times only to two seconds.
void CopyUnlessCurrent(const Path& from, const Path& copy) {
  std::error_code copyUnread;
  std::error_code fileUnread;
  const auto copied = std::filesystem::last_write_time(copy, copyUnread);
  const auto changed = std::filesystem::last_write_time(from, fileUnread);
  if (!copyUnread && !fileUnread && FileSize(copy) == FileSize(from)) {
    // Told apart in whole seconds, whose difference cannot overflow as one in nanoseconds of far times could.
    const auto seconds = [](auto time) { return std::chrono::floor<std::chrono::seconds>(time).time_since_epoch(); };
    const bool rounded = seconds(copied) == copied.time_since_epoch();
    const bool near = std::chrono::abs(seconds(copied) - seconds(changed)) < std::chrono::seconds(2);
    if (copied == changed || (rounded && near)) return;
  }
  CopyFile(from, copy);
  std::error_code untimed;
  if (!fileUnread) std::filesystem::last_write_time(copy, changed, untimed);
}

/// The file of a layer that each copy in a merged folder was made from.
struct MergedCopies {
  std::map<Path, Path> sources;
  /// The layer that each merged folder's new files belong in: the first, whose files win when they are merged again.
  std::map<Path, Path> firstLayers;
};

}  // namespace

Path MergedDataFolder(std::span<const Path> roots) {
  std::vector<Path> layers;
  for (const Path& root : roots) layers.push_back((root / "data").lexically_normal());
  const Path first = layers.at(0);
  std::erase_if(layers, [](const Path& layer) { return !FolderExists(layer); });
  if (layers.empty()) return first;

  // Shown under their names composed, as a folder's and a bundle's other files are known: a folder copied from a Mac
  // spells accented names with the accents apart, while the paths that content writes are mostly composed.
  std::map<Path, Path> targets;
  std::string listing;
  bool spelledApart = false;
  for (const Path& layer : layers) {
    // A name spelt both ways in one folder is the file spelt as it is asked for, composed.
    std::map<Path, Path> own;
    for (const Path& file : ListFiles(layer, Depth::Recursive)) {
      const std::string stored = file.lexically_relative(layer).generic_string();
      std::string composed = ComposedFileName(stored);
      const bool apart = composed != stored;
      spelledApart = spelledApart || apart;
      if (const auto [at, added] = own.try_emplace(Path(std::move(composed)), file); !added && !apart)
        at->second = file;
      listing += file.string() + '\n';
    }
    targets.merge(own);
  }
  // A single layer whose names are all composed already is the data folder itself.
  if (layers.size() == 1 && !spelledApart) return layers.front();
  // Named after what it shows, so that it is never out of date and two runs can share it.
  const Path merged =
      TemporaryFolder() / fmt::format("{}{:016x}", kMergePrefix, std::hash<std::string>{}(listing)) / "data";
  for (const auto& [name, target] : targets) {
    const Path shown = merged / name;
    CreateFolder(shown.parent_path());
    std::error_code error;
    std::filesystem::create_symlink(target, shown, error);
    std::error_code notLink;
    const bool link = (!error || error == std::errc::file_exists) && std::filesystem::is_symlink(shown, notLink);
    // A link that leads nowhere, left so by a layer that moved, is made again; one that a network share cannot
    // follow, as some cannot, gives way to a copy too.
    if (link && !FileExists(shown)) {
      RemoveFile(shown);
      std::filesystem::create_symlink(target, shown, error);
      if (!error && FileExists(shown)) continue;
      if (!error) RemoveFile(shown);
    } else if (link) {
      continue;
    }
    if (error == std::errc::file_exists || HasNoLinks(error) || link) {
      CopyUnlessCurrent(target, shown);
      Slot<MergedCopies>().sources[shown.lexically_normal()] = target;
    } else if (error) {
      throw std::filesystem::filesystem_error("link", shown, error);
    }
  }
  RemoveEarlierMerges(merged.parent_path());
  Slot<MergedCopies>().firstLayers[merged.lexically_normal()] = layers.front();
  return merged;
}

Path LayerFileOf(const Path& path) {
  const Path whole = std::filesystem::absolute(path).lexically_normal();
  const std::map<Path, Path>& copies = Slot<MergedCopies>().sources;
  if (const auto copy = copies.find(whole); copy != copies.end()) return copy->second;
  std::error_code unresolved;
  if (std::filesystem::is_symlink(whole, unresolved)) {
    Path target = std::filesystem::canonical(whole, unresolved);
    return unresolved ? path : target;
  }
  // A file that no layer has yet is written into the first layer: in the merged tree it would be lost with the tree
  // when the listing changes, and missing at the next start.
  for (const auto& [merged, layer] : Slot<MergedCopies>().firstLayers) {
    const Path inside = whole.lexically_relative(merged);
    if (inside.empty() || *inside.begin() == "..") continue;
    return inside == "." ? layer : (layer / inside).lexically_normal();
  }
  return path;
}

}  // namespace veltora
