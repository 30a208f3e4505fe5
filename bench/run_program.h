#pragma once

#include "support/program.h"

namespace veltora {

/// Runs a program to its end with its output thrown away, so that it costs what it would in use. Throws when it fails.
inline void RunQuietly(std::vector<std::string> command) {
  command.insert(command.begin(), {"sh", "-c", R"(exec "$@" >/dev/null 2>&1)", "sh"});
  RunProgram(command);
}

}  // namespace veltora
