#pragma once

#include <filesystem>

namespace veltora {

/// While it lives, the folder `root` behaves as a file system of its own: renaming a file into it or out of it fails
/// as between two disks, so that a move has to copy. Renames within it, or outside it, go on as before.
class OtherDisk {
 public:
  explicit OtherDisk(const std::filesystem::path& root);
  ~OtherDisk();
  OtherDisk(const OtherDisk&) = delete;
  OtherDisk& operator=(const OtherDisk&) = delete;

  /// How many renames it has turned away.
  [[nodiscard]] int Refused() const;
};

}  // namespace veltora
