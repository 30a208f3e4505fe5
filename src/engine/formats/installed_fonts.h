#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace veltora {

/// The font file installed on this machine whose name, less its extension, is `name` ("Roboto-Medium",
/// "DejaVuSans"). The folders are read once, on first use. Safe from any thread.
std::optional<std::filesystem::path> InstalledFontFile(std::string_view name);

}  // namespace veltora
