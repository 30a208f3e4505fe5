#pragma once

#include <string>
#include <vector>

namespace veltora {

/// How this run was started: `Slot<Invocation>()`. The program fills it in before the first scene loads.
struct Invocation {
  std::vector<std::string> arguments;  ///< The program's own path comes first.
  bool batchMode = false;              ///< Running from a command line, without a display.
};

}  // namespace veltora
