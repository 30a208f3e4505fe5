#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the test program's allocator, so one file of each program at most includes this. Allocations of one
// size, which a test names, are refused as they are where memory has run out; all others are served as usual.

namespace veltora {

/// The size of the allocations to refuse; none while it is 0.
inline std::atomic<std::size_t> refusedAllocationSize =
    0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

/// Refuses allocations of `size` bytes while it exists.
class RefusedAllocations {
 public:
  explicit RefusedAllocations(std::size_t size) { refusedAllocationSize = size; }
  RefusedAllocations(const RefusedAllocations&) = delete;
  RefusedAllocations& operator=(const RefusedAllocations&) = delete;
  ~RefusedAllocations() { refusedAllocationSize = 0; }
};

}  // namespace veltora

void* operator new(std::size_t size) {
  if (size != 0 && size == veltora::refusedAllocationSize.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;  // NOLINT(cppcoreguidelines-no-malloc)
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }  // NOLINT(cppcoreguidelines-no-malloc)

void operator delete(void* block, std::size_t) noexcept { std::free(block); }  // NOLINT(cppcoreguidelines-no-malloc)
