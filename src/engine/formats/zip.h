#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace veltora {

/// Reads a zip archive that may come from anywhere. It keeps the file open, so the file may be replaced or removed
/// meanwhile. Several threads may read at once.
class ZipReader {
 public:
  /// Throws when the archive is damaged, has a path that is absolute, climbs, nests too deep or occurs twice, or would
  /// inflate out of all proportion.
  explicit ZipReader(const std::filesystem::path& file);
  ~ZipReader();

  /// The paths of the files, in byte order.
  std::vector<std::string> Names() const;
  /// Throws when there is no such file, or when it does not have the size and checksum that the archive declares.
  std::string Read(const std::string& name) const;
  /// Reads every file through, a piece at a time, and throws, naming the first that does not have the size and
  /// checksum that the archive declares.
  void CheckAll() const;

 private:
  struct Archive;
  std::unique_ptr<Archive> archive_;
};

/// The bytes of an archive of `files`, which are keyed by path. The same files always give the same bytes.
std::string MakeZip(const std::map<std::string, std::string>& files);

}  // namespace veltora
