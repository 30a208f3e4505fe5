#pragma once

#include <memory>
#include <optional>

#include "engine/system/files.h"

namespace veltora {

/// The application store's downloader of expansion files: content that is delivered beside the application.
/// The base class is a device without storage for them. Main thread only.
class ExpansionStore {
 public:
  virtual ~ExpansionStore() = default;

  /// Nothing when the external storage is not available.
  virtual std::optional<Path> Folder() const { return std::nullopt; }
  /// Nothing while the file is absent.
  virtual std::optional<Path> MainFile(const Path& /*folder*/) const { return std::nullopt; }
  /// Opens the store's download screen.
  virtual void FetchFiles() {}
};

ExpansionStore& CurrentExpansionStore();
void InstallExpansionStore(std::shared_ptr<ExpansionStore> store);

}  // namespace veltora
