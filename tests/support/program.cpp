#include "support/program.h"

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/system/process.h"

namespace veltora {

std::string RunProgram(const std::vector<std::string>& arguments) {
  Process program(arguments, {.pipeOutput = true});
  std::optional<int> code;
  while (!(code = program.Poll())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (*code != 0) throw Error("{} ended with {}", arguments.at(0), *code);
  return program.Output();
}

}  // namespace veltora
