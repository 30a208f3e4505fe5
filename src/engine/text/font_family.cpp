#include "engine/text/font_family.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/text/installed_fonts.h"

namespace veltora {
namespace {

/// Looked at before the machine's own order of fonts, which finds those of other scripts.
constexpr std::array kFallbackNames{"Roboto-Regular", "DejaVuSans"};
/// Looked at after it, for a machine whose font configuration does not load: faces that cover Chinese and Japanese.
constexpr std::array kLastFallbackNames{"NotoSansCJK-Regular", "DroidSansFallbackFull"};
/// The same for emoji.
constexpr std::array kColourFallbackNames{"NotoColorEmoji"};

struct InstalledFonts {
  /// By name, or by the path of a file that the machine's font configuration named.
  std::map<std::string, std::shared_ptr<Typeface>, std::less<>> loaded;
  /// The fonts and the blocks of characters that no face was found for, each told once.
  std::set<std::pair<std::string, int>> told;
};

/// Read once for each file: one that is cut short or not a font is told of once.
std::shared_ptr<Typeface> ReadTypeface(const std::filesystem::path& file) {
  std::ostringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  auto typeface = Typeface::FromBytes(std::move(bytes).str());
  if (!typeface) LogWarning("The installed font {} is cut short or not a font, and is passed over", file.string());
  return typeface;
}

/// A face of the machine's that has `character`, read once for all the characters that it is found for. A file that
/// does not read gives way to the next font that has the character.
std::shared_ptr<Typeface> ConfiguredTypeface(char32_t character, bool coloured) {
  auto& loaded = Slot<InstalledFonts>().loaded;
  const auto next = [&] { return coloured ? InstalledColourFontFileFor(character) : InstalledFontFileFor(character); };
  while (const auto file = next()) {
    const std::string key = file->string();
    auto known = loaded.find(key);
    if (known == loaded.end()) known = loaded.emplace(key, ReadTypeface(*file)).first;
    if (known->second) return known->second->Has(character) ? known->second : nullptr;
    PassOverInstalledFont(*file);
  }
  return nullptr;
}

/// Such a character shows as the font's box for a missing glyph.
void TellMissing(std::string_view font, char32_t character) {
  const int block = ublock_getCode(static_cast<UChar32>(character));
  if (!Slot<InstalledFonts>().told.emplace(std::string(font), block).second) return;
  const char* known = u_getPropertyValueName(UCHAR_BLOCK, block, U_LONG_PROPERTY_NAME);
  std::string name = known ? known : "no block";
  std::ranges::replace(name, '_', ' ');
  LogWarning("No installed font has U+{:04X} ({}), which {} lacks: such characters show as boxes",
             static_cast<std::uint32_t>(character), name, font);
}

/// "Roboto-Medium" has "Roboto-Bold" and "Roboto-MediumItalic" for relatives.
std::shared_ptr<Typeface> InstalledRelative(std::string_view name, bool bold, bool italic) {
  const std::size_t dash = std::min(name.rfind('-'), name.size());
  std::string_view weight = bold ? "-Bold" : name.substr(dash);
  if (weight.empty() || weight == "-Regular") weight = "-";
  const std::string stem = std::string(name.substr(0, dash)).append(weight);
  if (!italic) return InstalledTypeface(stem);
  const auto face = InstalledTypeface(stem + "Italic");
  return face ? face : InstalledTypeface(stem + "Oblique");
}

}  // namespace

std::shared_ptr<Typeface> InstalledTypeface(std::string_view name) {
  auto& fonts = Slot<InstalledFonts>();
  if (const auto known = fonts.loaded.find(name); known != fonts.loaded.end()) return known->second;
  const auto file = InstalledFontFile(name);
  if (!file) return nullptr;
  return fonts.loaded[std::string(name)] = ReadTypeface(*file);
}

std::shared_ptr<Typeface> FontFamily::Face(bool bold, bool italic) const {
  if (const auto& given = styles[bold + 2 * italic]) return given;
  if (bold || italic) {
    if (auto relative = InstalledRelative(styles[0] ? name : kDefaultFontName, bold, italic)) return relative;
    return Face(bold && italic, false);
  }
  return Fallback(U'a', false);
}

std::shared_ptr<Typeface> FontFamily::Fallback(char32_t character, bool bold) const {
  for (const auto& face : fallbacks) {
    if (face && face->Has(character)) return face;
  }
  for (const char* installed : kFallbackNames) {
    const auto face = InstalledTypeface(installed);
    if (!face || !face->Has(character)) continue;
    const auto heavier = bold ? InstalledRelative(installed, true, false) : nullptr;
    return heavier && heavier->Has(character) ? heavier : face;
  }
  if (auto configured = ConfiguredTypeface(character, false)) return configured;
  for (const char* installed : kLastFallbackNames) {
    if (const auto face = InstalledTypeface(installed); face && face->Has(character)) return face;
  }
  if (auto coloured = ColourFallback(character)) return coloured;
  TellMissing(name.empty() ? kDefaultFontName : name, character);
  return nullptr;
}

std::shared_ptr<Typeface> FontFamily::ColourFallback(char32_t character) const {
  if (auto configured = ConfiguredTypeface(character, true)) return configured;
  for (const char* installed : kColourFallbackNames) {
    if (const auto face = InstalledTypeface(installed); face && face->IsColoured() && face->Has(character)) return face;
  }
  return nullptr;
}

}  // namespace veltora
