#pragma once

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace veltora {

/// Gives threads started from here on stacks of 64 MB, and takes every free stretch of the address space that such a
/// stack would fit in, leaving only holes of 16 MB between the taken ones: room for allocations, also those of the
/// address sanitizer, but for no thread's stack. For a process of its own, which cannot give the room back.
inline void LeaveNoRoomForAThread() {
  constexpr std::uintptr_t kLowest = 1 << 16, kHighest = 0x7ffffffff000, kHole = 16 << 20;
  pthread_attr_t threads;
  pthread_attr_init(&threads);
  pthread_attr_setstacksize(&threads, 4 * kHole);
  pthread_setattr_default_np(&threads);
  pthread_attr_destroy(&threads);
  constexpr int kHoles = 16;
  // The holes are kept aside first, as one stretch, and cut from it once the rest is taken.
  auto* holes = static_cast<char*>(
      mmap(nullptr, 2 * kHoles * kHole, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  // What is free may change while it is taken, as the list is read: a few rounds take what the last one missed.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> used;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
      std::uintptr_t from = 0, to = 0;
      if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2) used.emplace_back(from, to);
    }
    std::uintptr_t free = kLowest;
    used.emplace_back(kHighest, kHighest);
    for (const auto& [from, to] : used) {
      if (from > free && free < kHighest) {
        mmap(reinterpret_cast<void*>(free), std::min(from, kHighest) - free, PROT_NONE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
      }
      free = std::max(free, to);
    }
  }
  if (holes == MAP_FAILED) return;
  for (int i = 0; i < kHoles; ++i) munmap(holes + static_cast<std::size_t>(2 * i + 1) * kHole, kHole);
}

/// Ends the address space `room` bytes past what the process uses now; false when it cannot. For a process of its own.
inline bool LeaveRoomOf(std::uint64_t room) {
  std::ifstream status("/proc/self/status");
  std::uint64_t used = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) used = std::stoull(line.substr(7)) * 1024;
  }
  const rlimit most{used + room, RLIM_INFINITY};
  return used != 0 && setrlimit(RLIMIT_AS, &most) == 0;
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
