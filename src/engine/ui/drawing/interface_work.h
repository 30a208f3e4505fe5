#pragma once

#include <cstdint>

namespace veltora {

/// Running totals of what the interface has cost: `Slot<InterfaceWork>()`.
struct InterfaceWork {
  std::uint64_t layoutsRebuilt = 0;
  std::uint64_t meshesBuilt = 0;
  std::uint64_t canvasesBatched = 0;
  std::uint64_t batchesMerged = 0;
  std::uint64_t drawCalls = 0;
};

}  // namespace veltora
