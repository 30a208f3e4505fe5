#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/files.h"

// Which files a gallery shows, and in what order. Whoever works out the index of a picture lists the folder with these.
namespace veltora {

/// ".png", ".jpeg"... in any case.
std::vector<std::string> PictureEndings();

/// The names of the pictures in a folder of the read-only data folder, as its map knows them, in the user's order.
std::vector<std::string> PicturesInDataFolder(std::string_view folder);
/// The same in the order that the map lists them.
std::vector<std::string> PicturesInDataFolderAsListed(std::string_view folder);
/// The same for a folder on disk. One that is missing or unreadable is empty.
std::vector<std::string> PicturesOnDisk(const Path& folder);

/// The rest of a path that is the read-only data folder or lies in it; nothing for any other.
std::optional<std::string> RelativeToDataFolder(const std::string& path);

}  // namespace veltora
