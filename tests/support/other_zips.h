#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veltora {

/// What other tools write into an archive's records that `MakeZip` does not.
struct OtherZipEntry {
  std::optional<std::uint16_t> method;    ///< 9 deflate64, 12 bzip2, 14 LZMA, 98 PPMd.
  bool encrypted = false;                 ///< Sealed with a password.
  std::optional<std::uint32_t> unixMode;  ///< 0120777 for a link, 0100755 for a program.
};

/// The archive that `MakeZip` made, with the records of the file `name` rewritten as `entry` says, in its local header
/// and in the central directory alike.
std::string AsOtherToolsWrite(std::string zip, const std::string& name, const OtherZipEntry& entry);

}  // namespace veltora
