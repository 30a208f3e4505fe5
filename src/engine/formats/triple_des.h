#pragma once

#include <string>
#include <string_view>

// Triple-DES in ECB mode with PKCS#7 padding, which is what saved logins and project files use. It hides no repetition
// and detects no tampering: do not choose it for a new format. Both throw for a key that is not 16 or 24 bytes long.
namespace veltora {

std::string EncryptTripleDes(std::string_view bytes, std::string_view key);
/// Throws when the padding is wrong, as it nearly always is under another key.
std::string DecryptTripleDes(std::string_view bytes, std::string_view key);

}  // namespace veltora
