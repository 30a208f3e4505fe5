#include "engine/system/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/system/process.h"

namespace veltora {
namespace {

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): shared with the signal handler
/// The signal that asked the program to stop, or 0.
volatile std::sig_atomic_t stopSignal = 0;
/// Where the signal handler says so too while the program waits for the person, or -1.
volatile std::sig_atomic_t stopPipe = -1;
/// The process that caught the signals. A copy of it that a library forks, as for a box of its own, has no frames to
/// stop: such a signal ends it as by default.
pid_t catcher = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

constexpr char kStopped = 's';
constexpr char kOver = 'o';

void OnStopSignal(int signal) {
  if (getpid() != catcher) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  const int saved = errno;
  stopSignal = signal;
  if (const int pipe = stopPipe; pipe >= 0) {
    [[maybe_unused]] const ssize_t written = write(pipe, &kStopped, 1);
  }
  errno = saved;
}

/// The pipe that the handler writes into, and the thread that waits on it.
struct Watch {
  std::array<int, 2> ends{-1, -1};
  std::jthread watcher;
};

Watch& Watching() {
  static Watch watch;
  return watch;
}

}  // namespace

void CatchStopSignals() {
  catcher = getpid();
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, OnStopSignal);
}

bool StopSignalled() { return stopSignal != 0; }

EndOnStopSignal::EndOnStopSignal() {
  Watch& watch = Watching();
  if (watch.watcher.joinable()) return;  // Already watched by an outer one.
  // Made once and never closed: a handler on another thread that took its number just as a watch ended may still
  // write into it, and would otherwise write into whatever file was opened next under that number.
  if (watch.ends[0] < 0 && pipe2(watch.ends.data(), O_CLOEXEC) != 0) {
    LogWarning("A signal to stop will wait for the person: {}", std::strerror(errno));
    watch.ends = {-1, -1};
    return;
  }
  try {
    watch.watcher = std::jthread([wake = watch.ends[0]] {
      char said = 0;
      while (read(wake, &said, 1) < 0 && errno == EINTR) {
      }
      if (said != kStopped) return;
      TerminateStartedPrograms();
      const int signal = stopSignal;
      std::signal(signal, SIG_DFL);
      std::raise(signal);
    });
  } catch (const std::system_error& error) {
    LogWarning("A signal to stop will wait for the person: {}", error.what());
    return;
  }
  watches_ = true;
  stopPipe = watch.ends[1];
  // One that came before is told now.
  if (stopSignal != 0) OnStopSignal(stopSignal);
}

EndOnStopSignal::~EndOnStopSignal() {
  if (!watches_) return;
  Watch& watch = Watching();
  stopPipe = -1;
  [[maybe_unused]] const ssize_t written = write(watch.ends[1], &kOver, 1);
  // What a late handler writes stays for the next watch, which ends the program then, as one that came before it does.
  watch.watcher.join();
}

}  // namespace veltora
