#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "engine/system/files.h"

namespace veltora::fuzz {

void QuietLog() {
  const bool shown = std::getenv("VELTORA_TEST_LOG") != nullptr;
  ReplaceLogSink([shown](LogLevel, std::string_view line) {
    if (shown) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
}

namespace {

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
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  veltora::fuzz::QuietLog();
  return 0;
}
