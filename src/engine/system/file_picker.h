#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/system/files.h"

namespace veltora {

class Process;

/// The desktop's own dialog for choosing where a file goes, run as another program so that frames go on meanwhile.
/// Any of the usual pickers found in PATH serves. Destroying this leaves an open dialog to the user.
class SaveFilePicker {
 public:
  struct Options {
    std::string title = "Save";
    std::string button = "Save";  ///< Where the picker lets its button be named.
    Path folder;                  ///< Where the dialog opens; the current folder when empty.
    std::string fileName;         ///< Proposed in the dialog.
  };

  /// Opens the dialog at once. When no picker can be started, `Poll` gives nothing chosen and `Error` says why.
  explicit SaveFilePicker(Options options);
  ~SaveFilePicker();
  SaveFilePicker(const SaveFilePicker&) = delete;
  SaveFilePicker& operator=(const SaveFilePicker&) = delete;

  /// Nothing while the dialog is open; then the chosen paths, none when the user cancelled. Never blocks.
  std::optional<std::vector<Path>> Poll();
  /// Empty unless the dialog could not be shown or failed.
  const std::string& Error() const { return error_; }

 private:
  std::unique_ptr<Process> program_;
  std::optional<std::vector<Path>> chosen_;
  std::string error_;
};

}  // namespace veltora
