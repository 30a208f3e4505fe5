/*
 * Finds the face to draw with, from the family's own styles, installed relatives and fallbacks.
 * Face picks one for a style and Fallback one for a character; both reach installed files through
 * InstalledTypeface, which keeps loaded faces in a shared slot.
 */
#include "engine/ui/text/font_family.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/slots.h"
#include "engine/formats/installed_fonts.h"

namespace veltora {
namespace {

constexpr std::array kFallbackNames{"Roboto-Regular", "DejaVuSans", "NotoSansCJK-Regular", "DroidSansFallbackFull"};

struct InstalledFonts {
  std::map<std::string, std::shared_ptr<Typeface>, std::less<>> loaded;
};

/// "Roboto-Medium" has "Roboto-Bold" and "Roboto-MediumItalic" for relatives.
std::shared_ptr<Typeface> InstalledRelative(std::string_view name, bool bold, bool italic) {
  // Without a dash the whole name is the stem. "Roboto-Regular" in italic becomes "Roboto-" and
  // then "Roboto-Italic"; "Roboto-Medium" in bold becomes "Roboto-Bold".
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
  // A missing file is not remembered, so a later call looks for it again.
  if (!file) return nullptr;
  std::ostringstream bytes;
  bytes << std::ifstream(*file, std::ios::binary).rdbuf();
  return fonts.loaded[std::string(name)] = Typeface::FromBytes(std::move(bytes).str());
}

std::shared_ptr<Typeface> FontFamily::Face(bool bold, bool italic) const {
  // Index 0 is regular, 1 bold, 2 italic and 3 both.
  if (const auto& given = styles[bold + 2 * italic]) return given;
  if (bold || italic) {
    if (auto relative = InstalledRelative(styles[0] ? name : kDefaultFontName, bold, italic)) return relative;
    // Bold italic falls back to bold and then to regular; italic alone goes straight to regular.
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
    // The bolder relative is used only if it has the character too.
    const auto heavier = bold ? InstalledRelative(installed, true, false) : nullptr;
    return heavier && heavier->Has(character) ? heavier : face;
  }
  return nullptr;
}

}  // namespace veltora
