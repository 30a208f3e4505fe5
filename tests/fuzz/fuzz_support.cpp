#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/system/files.h"

namespace veltora::fuzz {

void QuietLog() {
  const bool shown = std::getenv("VELTORA_TEST_LOG") != nullptr;
  ReplaceLogSink([shown](LogLevel, std::string_view line) {
    if (shown) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
}

namespace {

std::map<std::string, Target, std::less<>>& Targets() {
  static std::map<std::string, Target, std::less<>> targets;
  return targets;
}

Target chosen = nullptr;

/// Folders that go when the run ends.
struct Scratch {
  std::vector<std::filesystem::path> folders;
  ~Scratch() {
    std::error_code ignored;
    for (const auto& folder : folders) std::filesystem::remove_all(folder, ignored);
  }
};

Scratch& Leftovers() {
  static Scratch scratch;
  return scratch;
}

}  // namespace

Registration::Registration(std::string_view kind, Target target) { Targets().emplace(kind, target); }

/// Chooses the target by the name that the program was started under, "fuzz_KIND".
void Choose(const char* program) {
  const std::string name = std::filesystem::path(program).filename();
  const auto found = name.starts_with("fuzz_") ? Targets().find(name.substr(5)) : Targets().end();
  if (found != Targets().end()) {
    chosen = found->second;
    return;
  }
  std::fprintf(stderr, "%s is no fuzz target; start it as one of:", name.c_str());
  for (const auto& [kind, target] : Targets()) std::fprintf(stderr, " fuzz_%s", kind.c_str());
  std::fprintf(stderr, "\n");
  std::exit(2);
}

TestApp& StartedApp() {
  // libFuzzer leaves by exit() while the application may still have work in flight, so it is never destroyed;
  // only its home is removed.
  static TestApp* app = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* made = new TestApp;
    QuietLog();  // In place of the captured log, which would keep every line.
    Leftovers().folders.push_back(made->Home());
    return made;
  }();
  return *app;
}

std::filesystem::path InputFile(std::string_view name, std::string_view bytes) {
  static const std::filesystem::path folder = [] {
    std::string made = std::filesystem::temp_directory_path() / "veltora-fuzz-XXXXXX";
    if (!mkdtemp(made.data())) throw Error("Cannot make {}", made);
    Leftovers().folders.emplace_back(made);
    return std::filesystem::path(made);
  }();
  const std::filesystem::path file = folder / name;
  WriteFile(file, bytes);
  return file;
}

}  // namespace veltora::fuzz

// libFuzzer calls this once, after static initialization, before the first input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
  veltora::fuzz::Choose((*argv)[0]);
  veltora::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  veltora::fuzz::chosen({reinterpret_cast<const char*>(data), size});
  return 0;
}
