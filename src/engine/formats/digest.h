#pragma once

#include <string>
#include <string_view>

namespace veltora {

enum class HashAlgorithm { Md5, Sha1, Sha256, Sha512 };

/// The digest as raw bytes.
std::string Digest(HashAlgorithm algorithm, std::string_view bytes);

/// Two lower-case digits for each byte.
std::string ToHex(std::string_view bytes);

}  // namespace veltora
