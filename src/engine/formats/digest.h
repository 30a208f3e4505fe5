#pragma once

#include <string>
#include <string_view>

namespace veltora {

enum class HashAlgorithm { Md5, Sha1, Sha256, Sha512 };

/// The digest as raw bytes.
std::string Digest(HashAlgorithm algorithm, std::string_view bytes);

/// Two lower-case digits for each byte.
std::string ToHex(std::string_view bytes);

/// PBKDF2 with HMAC-SHA-256: 32 raw bytes that cost `rounds` digests to make from `secret` and `salt`, so that
/// trying guesses of the secret is slow.
std::string SlowDigest(std::string_view secret, std::string_view salt, int rounds);

/// Bytes from the system's source of secure randomness. Throws when it has none.
std::string RandomBytes(std::size_t count);

}  // namespace veltora
