#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltora {

/// The same font as a web font (WOFF) with its tables stored as they are, which the font library reads.
std::string AsWebFont(std::string_view font);

}  // namespace veltora
