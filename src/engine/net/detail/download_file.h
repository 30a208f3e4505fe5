#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace veltora {

/// A file that is written piece by piece and removed again unless `Keep` succeeds. Failures throw.
class DownloadFile {
 public:
  /// Makes the missing folders.
  explicit DownloadFile(std::filesystem::path path);
  ~DownloadFile();
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  void Append(std::string_view bytes);
  /// Waits until the disk has every byte.
  void Keep();

 private:
  void WritePending();

  std::filesystem::path path_;
  int descriptor_ = -1;
  std::string pending_;
  std::int64_t written_ = 0;
  std::int64_t handedToDisk_ = 0;
  bool kept_ = false;
};

}  // namespace veltora
