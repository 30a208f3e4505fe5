#pragma once

#include <thread>

#include "engine/core/log.h"
#include "engine/system/process.h"

namespace veltora {

/// Runs a program to its end, without its output. Throws when it fails.
inline void RunProgram(std::vector<std::string> command) {
  const std::string name = command.at(0);
  command.insert(command.begin(), {"sh", "-c", R"(exec "$@" >/dev/null 2>&1)", "sh"});
  Process program(command);
  while (!program.Poll()) std::this_thread::sleep_for(std::chrono::microseconds(500));
  if (program.Poll() != 0) throw Error("{} failed", name);
}

}  // namespace veltora
