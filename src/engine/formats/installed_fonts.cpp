/*
 * Finds installed fonts by file name, in a map that the first call builds from the system's font
 * folders and later calls share.
 */
#include "engine/formats/installed_fonts.h"

#include <array>
#include <map>
#include <string>

namespace veltora {
namespace {

namespace fs = std::filesystem;

constexpr std::array kFontFolders{"/usr/share/fonts", "/usr/local/share/fonts", "/system/fonts"};

std::map<std::string, fs::path, std::less<>> ReadFontFolders() {
  std::map<std::string, fs::path, std::less<>> files;
  for (const char* folder : kFontFolders) {
    // With an error code, a missing or unreadable folder ends its own loop instead of throwing.
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
      const fs::path extension = entry->path().extension();
      if (extension == ".ttf" || extension == ".otf" || extension == ".ttc") {
        // The first file of a name stays, so earlier folders win.
        files.emplace(entry->path().stem().string(), entry->path());
      }
    }
  }
  return files;
}

}  // namespace

std::optional<fs::path> InstalledFontFile(std::string_view name) {
  static const auto files = ReadFontFolders();
  const auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return found->second;
}

}  // namespace veltora
