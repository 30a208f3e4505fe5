#include "engine/system/memory.h"

#include <malloc.h>

#include "engine/core/log.h"

#if defined(__GLIBC__)
// The C library's own entry point to its allocator's settings. `mallopt` is the same function, but a checking build
// that puts an allocator of its own in front of the C library's answers `mallopt` itself and passes nothing on.
extern "C" int __libc_mallopt(int option, int value);
#endif

namespace veltora {
namespace {

constexpr int kLargeBlock = 1 << 20;
// What the heap keeps free at its top before it gives it back: as much as it once kept once it had seen large blocks.
constexpr int kKeptTop = 32 << 20;
// The main thread's pool and one that all the others share.
constexpr int kPools = 2;

}  // namespace

void GiveLargeBlocksBack() {
#if defined(__GLIBC__)
  // A size set here stays, rather than following the blocks that are freed.
  if (__libc_mallopt(M_MMAP_THRESHOLD, kLargeBlock) != 1) {
    LogWarning("The C library keeps large blocks its own way; memory may stay with the threads that freed it");
  }
  // That size also fixes the top the heap keeps at its smallest, 128 KiB, and loading a scene of many objects then
  // gives its memory back and takes it again with every few allocations, each page faulted anew.
  __libc_mallopt(M_TRIM_THRESHOLD, kKeptTop);
#endif
}

void KeepFewPools() {
#if defined(__GLIBC__)
  // Read by the C library when a thread finds no pool free. The pools made before stay, and once there have been more
  // than eight it has fixed a limit of its own; so this must come before any thread starts.
  if (__libc_mallopt(M_ARENA_MAX, kPools) != 1) {
    LogWarning("The C library makes its pools its own way; memory may grow with the threads that come and go");
  }
#endif
}

void GiveFreedMemoryBack() {
#if defined(__GLIBC__)
  // A few milliseconds at most, as a scene goes.
  malloc_trim(0);
#endif
}

}  // namespace veltora
