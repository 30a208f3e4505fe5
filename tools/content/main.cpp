#include <atomic>
#include <charconv>

#include "app/start_up.h"
#include "commands.h"
#include "engine/core/log.h"
#include "engine/scene/application.h"
#include "engine/system/invocation.h"

namespace veltora {
namespace {

constexpr char kUsage[] = R"(usage: veltora-content check DIR [PRODUCT...]
       veltora-content pack DIR FILE
       veltora-content pack DIR --data-map OUT
       veltora-content run DIR SCENE TARGET OPERATION [ARGUMENT] [--frames N] [--save OUT]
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

RunRequest ParseRun(Words words) {
  RunRequest request;
  request.saveFolder = TakeOption(words, "--save");
  const std::string frames = TakeOption(words, "--frames").value_or("1");
  const auto [end, error] = std::from_chars(frames.data(), frames.data() + frames.size(), request.frames);
  if (error != std::errc() || *end != '\0' || request.frames < 0) throw Error("--frames needs a count");
  if (words.size() != 4 && words.size() != 5) throw Error("{}", kUsage);
  request.folders = words[0];
  request.scene = words[1];
  request.target = words[2];
  request.operation = words[3];
  if (words.size() == 5) request.argument = words[4];
  return request;
}

void Dispatch(std::string_view command, const Words& words) {
  if (command == "check" && !words.empty()) return Check(words[0], std::span(words).subspan(1));
  if (command == "pack" && words.size() == 3 && words[1] == "--data-map") return PackDataMap(words[0], words[2]);
  if (command == "pack" && words.size() == 2) return PackBundle(words[0], words[1]);
  if (command == "run") return Run(ParseRun(words));
  if (command == "reference") return PrintReference(words);
  throw Error("{}", kUsage);
}

void Main(const Words& arguments) {
  if (arguments.size() < 2) throw Error("{}", kUsage);
  const Application application;
  Slot<Invocation>() = {arguments, true};
  StartUp();
  Dispatch(arguments[1], {arguments.begin() + 2, arguments.end()});
}

}  // namespace
}  // namespace veltora

int main(int count, char** arguments) {
  using namespace veltora;
  std::atomic<bool> failed = false;
  ReplaceLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) failed = true;
    fmt::print(stderr, "{}\n", line);
  });
  try {
    Main({arguments, arguments + count});
  } catch (const std::exception& error) {
    LogError("{}", error.what());
  }
  ReplaceLogSink({});
  return failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
