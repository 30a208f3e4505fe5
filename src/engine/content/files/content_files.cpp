#include "engine/content/files/content_files.h"

#include <sstream>

#include "engine/content/files/content_path.h"
#include "engine/core/log.h"
#include "engine/formats/zip.h"

namespace veltora {
namespace {

class FolderFiles final : public ContentFiles {
 public:
  explicit FolderFiles(std::span<const Path> roots) {
    for (const Path& root : roots) {
      for (Path& file : ListFiles(root, Depth::Recursive)) {
        std::string path = file.lexically_relative(root).generic_string();
        const bool isHidden = path.starts_with('.') || path.find("/.") != std::string::npos;
        if (!isHidden && !path.starts_with(kDataFolder)) files_.try_emplace(std::move(path), std::move(file));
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
  explicit ArchiveFiles(const Path& file) : file_(file), archive_(file) { paths_ = archive_.Names(); }

  std::string Read(const std::string& path) const override { return archive_.Read(path); }
  std::string Location(const std::string& path) const override { return (file_ / path).string(); }

 private:
  Path file_;
  ZipReader archive_;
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
  return matching;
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
