#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace veltora {

/// Whether the file is read as a font: its extension names one, a collection among them, in capitals or not.
bool IsFontFile(const std::filesystem::path& file);

/// The font file installed on this machine whose name, less its extension, is `name` ("Roboto-Medium",
/// "DejaVuSans"). The folders are read once, on first use. Safe from any thread.
std::optional<std::filesystem::path> InstalledFontFile(std::string_view name);

/// The installed font file, first in the machine's order of sans-serif fonts, that has `character`: none when no
/// font has it, or the machine has no font configuration. The fonts and what they cover are listed once, when a
/// character is first looked for, and each answer is kept. Safe from any thread.
std::optional<std::filesystem::path> InstalledFontFileFor(char32_t character);
/// The same among the machine's fonts of colour pictures, which draw emoji.
std::optional<std::filesystem::path> InstalledColourFontFileFor(char32_t character);
/// Leaves a font file that does not read out of the answers above from now on, so that the next font that has a
/// character is found in its place. Safe from any thread.
void PassOverInstalledFont(const std::filesystem::path& file);

}  // namespace veltora
