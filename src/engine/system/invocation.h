#pragma once

#include <string>
#include <vector>

namespace veltora {

/// How this run was started: `Slot<Invocation>()`. The program fills it in before the first scene loads.
struct Invocation {
  std::vector<std::string> arguments;                     ///< The program's own path comes first.
  bool batchMode = false;                                 ///< Running from a command line, without a display.
  std::string applicationIdentifier = "com.veltora.app";  ///< The name that the platform knows the application by.
};

}  // namespace veltora
