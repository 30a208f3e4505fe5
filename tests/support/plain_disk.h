#pragma once

#include <filesystem>

namespace veltora {

/// While it lives, the folder `root` behaves as a disk formatted for another system, with no permissions, no symbolic
/// links and no second names of a file: changing a permission or making a symbolic link in it fails with "not
/// implemented", and giving a file a second name there is not permitted, as on such a disk.
class PlainDisk {
 public:
  explicit PlainDisk(const std::filesystem::path& root);
  ~PlainDisk();
  PlainDisk(const PlainDisk&) = delete;
  PlainDisk& operator=(const PlainDisk&) = delete;

  /// How many calls it has turned away.
  [[nodiscard]] int Refused() const;
};

}  // namespace veltora
