#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

namespace veltora {

/// The folder where a disk that the tests imitate begins, while one lives, and how many calls it has turned away.
/// The calls that it stands in for may come from any thread.
class ImitatedDiskRoot {
 public:
  /// Whether the root folder itself belongs to the disk, or only what lies below it.
  enum class Itself { Inside, Outside };

  void Set(const std::filesystem::path& root);
  void Clear();

  /// Whether `path` lies on the disk; false while no disk lives.
  [[nodiscard]] bool Holds(const char* path, Itself itself) const;

  void CountRefusal() { ++refused_; }
  [[nodiscard]] int Refused() const { return refused_; }

 private:
  mutable std::mutex guard_;
  std::string root_;  // Empty while no disk lives.
  std::atomic<int> refused_{0};
};

}  // namespace veltora
