#pragma once

#include <filesystem>

namespace veltora {

/// While it lives, the folder `root` behaves as a disk formatted for another system, with no permissions, no symbolic
/// links and no second names of a file: changing a permission or making a symbolic link in it fails with "not
/// implemented", giving a file a second name there is not permitted, and a file cannot be renamed to a name with a
/// character that such a disk refuses (a colon, say).
class PlainDisk {
 public:
  explicit PlainDisk(const std::filesystem::path& root);
  ~PlainDisk();
  PlainDisk(const PlainDisk&) = delete;
  PlainDisk& operator=(const PlainDisk&) = delete;

  /// How many calls it has turned away.
  [[nodiscard]] int Refused() const;
};

/// Whether a plain disk lives that refuses `path` as the name of a file; counted as refused when it does.
bool PlainDiskRefusesName(const char* path);

}  // namespace veltora
