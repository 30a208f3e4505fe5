#include "engine/system/memory.h"

#include <malloc.h>

namespace veltora {
namespace {

constexpr int kLargeBlock = 1 << 20;

}  // namespace

void GiveLargeBlocksBack() {
#if defined(__GLIBC__)
  // A size set here stays, rather than following the blocks that are freed.
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

}  // namespace veltora
