#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace veltora {

/// The address sanitizer maps memory of its own as the program runs, which a limit left at what is mapped now has no
/// room for.
#if defined(__has_feature) && __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

/// Limits the process to what it has mapped and a little more: room for small allocations, but for no thread's
/// stack. For a process of its own, which cannot give the room back.
inline void LeaveNoRoomForAThread() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const rlim_t room = pages * sysconf(_SC_PAGESIZE) + (4 << 20);
  const rlimit limit{room, room};
  setrlimit(RLIMIT_AS, &limit);
}

/// Runs `work` in a process of its own and gives the code it returns; 255 when it throws, -1 when a signal ends it.
inline int RunInOwnProcess(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    int code = 255;
    try {
      code = work();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace veltora
