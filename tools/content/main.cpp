#include <atomic>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>

#include "app/options.h"
#include "app/start_up.h"
#include "commands.h"
#include "engine/core/log.h"
#include "engine/scene/application.h"
#include "engine/system/folders.h"
#include "engine/system/invocation.h"
#include "engine/system/process.h"

namespace veltora {
namespace {

constexpr char kUsage[] = R"(usage: veltora-content check DIR [PRODUCT...]
       veltora-content pack DIR FILE
       veltora-content pack DIR --data-map OUT
       veltora-content run DIR SCENE TARGET OPERATION [ARGUMENT] [--frames N] [--save OUT]
       veltora-content picture DIR SCENE FILE [--size WxH] [--frames N]
       veltora-content reference [TYPE...])";

using Words = std::vector<std::string>;

/// Removes "NAME VALUE" from the words.
std::optional<std::string> TakeOption(Words& words, std::string_view name) {
  const auto found = std::ranges::find(words, name);
  if (found == words.end()) return {};
  if (found + 1 == words.end()) throw Error("{} needs a value", name);
  std::string value = found[1];
  words.erase(found, found + 2);
  return value;
}

int TakeFrames(Words& words, std::string_view fallback) {
  const std::string frames = TakeOption(words, "--frames").value_or(std::string(fallback));
  int count = 0;
  const auto [end, error] = std::from_chars(frames.data(), frames.data() + frames.size(), count);
  if (error != std::errc() || *end != '\0' || count < 0) throw Error("--frames needs a count");
  return count;
}

PictureRequest ParsePicture(Words words) {
  PictureRequest request;
  if (const std::optional<std::string> size = TakeOption(words, "--size")) request.size = ParseSize(*size);
  request.frames = TakeFrames(words, "30");
  if (words.size() != 3) throw Error("{}", kUsage);
  request.folders = words[0];
  request.scene = words[1];
  request.file = words[2];
  return request;
}

RunRequest ParseRun(Words words) {
  RunRequest request;
  request.saveFolder = TakeOption(words, "--save");
  request.frames = TakeFrames(words, "1");
  if (words.size() != 4 && words.size() != 5) throw Error("{}", kUsage);
  request.folders = words[0];
  request.scene = words[1];
  request.target = words[2];
  request.operation = words[3];
  if (words.size() == 5) request.argument = words[4];
  return request;
}

void Pack(Words words) {
  // Taken first, so that "--data-map" without its folder is not taken for the name of a bundle.
  if (const std::optional<std::string> map = TakeOption(words, "--data-map")) {
    if (words.size() != 1) throw Error("{}", kUsage);
    return PackDataMap(words[0], *map);
  }
  if (words.size() != 2) throw Error("{}", kUsage);
  PackBundle(words[0], words[1]);
}

void Dispatch(std::string_view command, const Words& words) {
  if (command == "check" && !words.empty()) return Check(words[0], std::span(words).subspan(1));
  if (command == "pack") return Pack(words);
  if (command == "run") return Run(ParseRun(words));
  if (command == "picture") return TakePicture(ParsePicture(words));
  if (command == "reference") return PrintReference(words);
  // An option in place of the command is a wrong call, which the usage answers.
  if (command == "check" || command.starts_with('-')) throw Error("{}", kUsage);
  throw Error("There is no command \"{}\"\n{}", command, kUsage);
}

/// Prints the usage on standard output when the words ask for it.
bool PrintedUsage(const Words& arguments) {
  if (!AsksForUsage(std::span(arguments).subspan(std::min<std::size_t>(arguments.size(), 1)))) return false;
  fmt::print("{}\n", kUsage);
  return true;
}

void Main(const Words& arguments) {
  if (arguments.size() < 2) throw Error("{}", kUsage);
  const Application application;
  Slot<Invocation>() = {arguments, true};
  StartUp();
  Dispatch(arguments[1], {arguments.begin() + 2, arguments.end()});
}

/// Not fmt::print, which throws when standard error is a pipe that nothing reads any more.
void Tell(std::string_view line) {
  const std::string text = fmt::format("{}\n", line);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

/// Warnings and errors are for the person at the terminal, each once: a file read twice on the way, such as a
/// picture that a scene names, would otherwise tell the same mistake again. Every line, what the program did on the
/// way too, goes to `veltora-content.log` in the user's cache folder, written afresh by each run.
class ToolLog {
 public:
  ToolLog() {
    std::error_code error;
    const Path folder = Folders().temporary;
    if (std::filesystem::create_directories(folder, error)) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    file_.open(folder / "veltora-content.log", std::ios::trunc);
  }

  void Write(LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) failed_ = true;
    const std::scoped_lock lock(mutex_);
    if (level != LogLevel::Info && told_.emplace(line).second) Tell(line);
    if (file_) file_ << line << '\n';
  }
  bool Failed() const { return failed_; }

 private:
  std::atomic<bool> failed_ = false;
  std::mutex mutex_;
  std::set<std::string, std::less<>> told_;  ///< Under the lock.
  std::ofstream file_;
};

}  // namespace
}  // namespace veltora

int main(int count, char** arguments) {
  using namespace veltora;
  FailBrokenPipeWrites();
  const Words words(arguments, arguments + count);
  try {
    if (PrintedUsage(words)) return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    Tell(error.what());
    return EXIT_FAILURE;
  }
  ToolLog log;
  ReplaceLogSink([&](LogLevel level, std::string_view line) { log.Write(level, line); });
  try {
    Main(words);
  } catch (const std::exception& error) {
    LogError("{}", error.what());
  }
  ReplaceLogSink({});
  return log.Failed() ? EXIT_FAILURE : EXIT_SUCCESS;
}
