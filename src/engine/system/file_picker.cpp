#include "engine/system/file_picker.h"

#include "engine/core/log.h"
#include "engine/system/process.h"

namespace veltora {
namespace {

/// The command for the first picker installed, or nothing.
std::optional<std::vector<std::string>> PickerCommand(const SaveFilePicker::Options& options) {
  const std::string proposal = (options.folder.empty() ? Path(".") : options.folder) / options.fileName;
  if (FindProgram("zenity")) {
    return std::vector<std::string>{"zenity",
                                    "--file-selection",
                                    "--save",
                                    "--confirm-overwrite",
                                    "--title=" + options.title,
                                    "--filename=" + proposal};
  }
  if (FindProgram("yad")) {
    return std::vector<std::string>{"yad",
                                    "--file",
                                    "--save",
                                    "--confirm-overwrite",
                                    "--title=" + options.title,
                                    "--filename=" + proposal,
                                    "--button=" + options.button + ":0",
                                    "--button=Cancel:1"};
  }
  if (FindProgram("kdialog")) {
    return std::vector<std::string>{"kdialog", "--title", options.title, "--getsavefilename", proposal};
  }
  return std::nullopt;
}

}  // namespace

SaveFilePicker::SaveFilePicker(Options options) {
  const auto command = PickerCommand(options);
  if (!command) {
    error_ = "No file dialog is installed (zenity, yad or kdialog)";
    LogError("{}", error_);
    chosen_.emplace();
    return;
  }
  try {
    program_ = std::make_unique<Process>(*command, ProcessOptions{.pipeOutput = true});
  } catch (const std::exception& failure) {
    error_ = failure.what();
    LogError("{}", error_);
    chosen_.emplace();
  }
}

SaveFilePicker::~SaveFilePicker() = default;

std::optional<std::vector<Path>> SaveFilePicker::Poll() {
  if (chosen_ || !program_) return chosen_;
  const std::optional<int> code = program_->Poll();
  if (!code) return std::nullopt;
  std::vector<Path>& paths = chosen_.emplace();
  // The pickers answer 1 for a cancelled dialog, and other codes when they fail.
  if (*code == 1) return chosen_;
  if (*code != 0) {
    error_ = fmt::format("The file dialog ended with {}", *code);
    LogError("{}", error_);
    return chosen_;
  }
  std::string_view output = program_->Output();
  while (!output.empty()) {
    const std::size_t end = std::min(output.find('\n'), output.size());
    if (end > 0) paths.emplace_back(std::string(output.substr(0, end)));
    output.remove_prefix(std::min(end + 1, output.size()));
  }
  return chosen_;
}

}  // namespace veltora
