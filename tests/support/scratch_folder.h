#pragma once

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/system/files.h"

namespace veltora {

/// An empty folder that is removed, with all it holds, at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "veltora-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw Error("Cannot make a scratch folder");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const Path& Root() const { return path_; }
  Path operator/(const Path& name) const { return path_ / name; }

 private:
  Path path_;
};

}  // namespace veltora
