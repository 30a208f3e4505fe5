#include "engine/content/files/content_files.h"

#include <sstream>

#include "engine/content/files/content_path.h"
#include "engine/core/log.h"
#include "engine/formats/zip.h"
#include "engine/text/unicode.h"

namespace veltora {
namespace {

/// Files whose names begin with a dot are the system's: a Mac's ".DS_Store" and "._NAME" beside each file.
bool IsHidden(std::string_view path) { return path.starts_with('.') || path.find("/.") != std::string_view::npos; }

/// The folder that a right-click on a product's folder wraps round all of it: the only one at the top, with a scene
/// directly inside. A folder whose files the content finds by their path keeps them there.
std::string WrappingFolder(std::span<const std::string> paths) {
  if (paths.empty()) return {};
  const std::string_view first = paths.front();
  const std::string folder(first.substr(0, first.find('/') + 1));
  if (folder.empty() || folder == kResourcesFolder || folder == kDataFolder || folder == kBuiltInFolder) return {};
  bool hasScene = false;
  for (const std::string& path : paths) {
    if (!path.starts_with(folder)) return {};
    hasScene |= FolderOfContent(path) == folder && KindOfContent(path) == ContentKind::Scene;
  }
  return hasScene ? folder : std::string();
}

class FolderFiles final : public ContentFiles {
 public:
  explicit FolderFiles(std::span<const Path> roots) {
    for (const Path& root : roots) {
      for (Path& file : ListFiles(root, Depth::Recursive)) {
        // Known by their names composed, as an archive's are: a folder copied from a Mac spells them with the
        // accents apart, while the text that names them is mostly written composed.
        std::string path = ComposedFileName(file.lexically_relative(root).generic_string());
        if (!IsHidden(path) && !path.starts_with(kDataFolder)) files_.try_emplace(std::move(path), std::move(file));
      }
    }
    for (const auto& [path, file] : files_) paths_.push_back(path);
  }

  std::string Read(const std::string& path) const override {
    if (!files_.contains(path)) throw Error("There is no file \"{}\"", path);
    return ReadFile(files_.at(path));
  }

  std::string Location(const std::string& path) const override {
    return files_.contains(path) ? files_.at(path).string() : path;
  }

 private:
  std::map<std::string, Path> files_;
};

class ArchiveFiles final : public ContentFiles {
 public:
  explicit ArchiveFiles(const Path& file) : file_(file), archive_(file) {
    std::vector<std::string> names = archive_.Names();
    std::erase_if(names, [](const std::string& name) { return IsHidden(name) || name.starts_with("__MACOSX/"); });
    folder_ = WrappingFolder(names);
    for (const std::string& name : names) paths_.push_back(name.substr(folder_.size()));
  }

  std::string Read(const std::string& path) const override {
    if (!Has(path)) throw Error("The archive has no file \"{}\"", path);
    return archive_.Read(folder_ + path);
  }
  std::string Location(const std::string& path) const override { return (file_ / (folder_ + path)).string(); }

 private:
  Path file_;
  ZipReader archive_;
  std::string folder_;
};

}  // namespace

std::shared_ptr<const ContentFiles> ContentFiles::OfFolders(std::span<const Path> roots) {
  return std::make_shared<FolderFiles>(roots);
}

std::shared_ptr<const ContentFiles> ContentFiles::OfArchive(const Path& file) {
  return std::make_shared<ArchiveFiles>(file);
}

std::span<const std::string> ContentFiles::StartingWith(std::string_view prefix) const {
  const auto first = std::lower_bound(paths_.begin(), paths_.end(), prefix);
  return {first, std::partition_point(first, paths_.end(), [&](const auto& path) { return path.starts_with(prefix); })};
}

bool ContentFiles::Has(std::string_view path) const { return std::binary_search(paths_.begin(), paths_.end(), path); }

std::vector<std::string> ContentFiles::Matching(std::string_view path) const {
  if (Has(path)) return {std::string(path)};
  std::vector<std::string> matching;
  for (const std::string& candidate : StartingWith(std::string(path) + '.')) {
    if (WithoutExtension(candidate) == path && KindOfContent(candidate) != ContentKind::Settings) {
      matching.push_back(candidate);
    }
  }
  // An archive's names are read composed, while text written on a Mac may spell them with the accents apart.
  if (!matching.empty()) return matching;
  const std::string composed = ComposeCharacters(path);
  return composed == path ? matching : Matching(composed);
}

std::vector<Path> SplitLayers(const std::string& folders) {
  if (FolderExists(folders)) return {std::filesystem::absolute(folders)};
  std::vector<Path> roots;
  std::istringstream list(folders);
  for (std::string root; std::getline(list, root, ':');) {
    if (!root.empty()) roots.push_back(std::filesystem::absolute(root));
  }
  return roots;
}

}  // namespace veltora
