#pragma once

#include <span>

#include "engine/system/files.h"

namespace veltora {

/// The read-only data folder of layered content folders. Where several of them have one, they are shown as one tree of
/// links in the temporary folder, or of copies where the disk that holds it makes no links.
Path MergedDataFolder(std::span<const Path> roots);

}  // namespace veltora
