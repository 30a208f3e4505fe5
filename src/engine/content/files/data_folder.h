#pragma once

#include <span>

#include "engine/system/files.h"

namespace veltora {

/// The read-only data folder of layered content folders. Where several of them have one, they are shown as one tree of
/// links in the temporary folder, or of copies where the disk that holds it makes no links.
Path MergedDataFolder(std::span<const Path> roots);
/// The file of its layer that a file of the merged data folder shows, for writing to it; for a file that no layer has
/// yet, the same place in the first layer, whose files win. Any other path as it is.
Path LayerFileOf(const Path& path);

}  // namespace veltora
