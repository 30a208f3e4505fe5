#pragma once

#include <string>
#include <string_view>

namespace veltora {

/// The standard alphabet, padded, on one line.
std::string ToBase64(std::string_view bytes);
/// Skips white space. Throws `Error` for any other foreign character and for wrong padding.
std::string FromBase64(std::string_view text);

}  // namespace veltora
