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

// Every form without an alignment of its own is replaced, so that a block is always given back as it was taken, which
// a sanitizer checks: one that comes through the library's own `new` may not go back through `free`.
inline void* RefusableAllocation(std::size_t size) {
  if (size != 0 && size == veltora::refusedAllocationSize.load(std::memory_order_relaxed)) return nullptr;
  return std::malloc(size == 0 ? 1 : size);  // NOLINT(cppcoreguidelines-no-malloc)
}

void* operator new(std::size_t size) {
  if (void* block = RefusableAllocation(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return RefusableAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return RefusableAllocation(size); }

// NOLINTBEGIN(cppcoreguidelines-no-malloc)
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
// NOLINTEND(cppcoreguidelines-no-malloc)
