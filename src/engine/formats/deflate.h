#pragma once

#include <string>
#include <string_view>

namespace veltora {

/// Deflate gives back at most this many bytes for each one that it reads.
constexpr std::size_t kMostInflation = 1032;

/// A raw deflate stream: no header, no checksum.
std::string Deflate(std::string_view bytes);

/// Reads a raw deflate stream and ignores what follows it. Throws `Error` when it is damaged or cut off, or would
/// give more than `maxBytes`.
std::string Inflate(std::string_view bytes, std::size_t maxBytes = std::size_t{1} << 30);

}  // namespace veltora
