#include "fuzz_support.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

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

LoopbackPeer::LoopbackPeer(bool readsRequestFirst) : readsRequestFirst_(readsRequestFirst) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw Error("Cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  // Never joined: libFuzzer leaves by exit().
  std::thread([this] { Serve(); }).detach();
}

std::string LoopbackPeer::Url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

void LoopbackPeer::Say(std::string_view bytes) {
  const std::scoped_lock lock(mutex_);
  bytes_ = bytes;
}

void LoopbackPeer::Serve() {
  for (;;) {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    // A client that stops talking is let go.
    const timeval wait{.tv_sec = 2, .tv_usec = 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string request;
    char piece[4096];
    while (readsRequestFirst_ && request.find("\r\n\r\n") == request.npos) {
      const ssize_t read = recv(client, piece, sizeof piece, 0);
      if (read <= 0) break;
      request.append(piece, static_cast<std::size_t>(read));
    }
    std::string bytes;
    {
      const std::scoped_lock lock(mutex_);
      bytes = bytes_;
    }
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t wrote = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0) break;
      sent += static_cast<std::size_t>(wrote);
    }
    shutdown(client, SHUT_WR);
    // A web client has said all it will and may keep its side open; a mail client goes on talking until it hangs up,
    // and must not be cut off before it has read the replies.
    while (!readsRequestFirst_ && recv(client, piece, sizeof piece, 0) > 0) {
    }
    close(client);
  }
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
