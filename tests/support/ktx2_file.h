#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltora {

/// A KTX2 file made in a test: each field is written into the file as it is, so that a test can make it wrong.
struct Ktx2File {
  std::uint32_t format = 37;  ///< The four 8-bit channels, red first.
  std::uint32_t width = 2, height = 2, depth = 0, layers = 0, faces = 1;
  std::uint32_t levelCount = 1;
  std::uint32_t packing = 0;     ///< 0 none, 1 BasisLZ, 2 Zstandard, 3 zlib.
  std::uint8_t colourModel = 1;  ///< Red, green, blue, alpha.
  std::uint8_t transfer = 1;     ///< 1 linear, 2 sRGB.
  std::string orientation;       ///< The value of "KTXorientation", when not empty.
  /// Each level's bytes as they are stored (`Ktx2File::Zstd` and `Zlib` pack them), with the length that unpacked
  /// they have, largest first.
  struct Level {
    std::string stored;
    std::uint64_t unpackedLength = 0;
  };
  std::vector<Level> levels;

  /// Adds a level stored plain, or packed as `packing` says.
  Ktx2File& Add(const std::string& rows);
  std::string Write() const;
  /// Level `index`'s entry in the level index, which holds its offset, stored and unpacked lengths.
  static constexpr std::size_t EntryOf(std::size_t index) { return 80 + index * 24; }

  /// A Zstandard frame of raw blocks, and a zlib stream.
  static std::string Zstd(const std::string& bytes);
  static std::string Zlib(const std::string& bytes);
};

}  // namespace veltora
