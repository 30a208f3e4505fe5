#pragma once

#include <string>
#include <vector>

namespace veltora {

/// Runs another program (a reader or maker of files that a test checks against) to its end, and gives what it
/// wrote on its standard output. Throws when it cannot start or ends with an error.
std::string RunProgram(const std::vector<std::string>& arguments);

}  // namespace veltora
