#include "engine/text/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/shared_library.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

namespace fs = std::filesystem;

constexpr std::array kFontFolders{"/usr/share/fonts", "/usr/local/share/fonts", "/system/fonts"};

std::map<std::string, fs::path, std::less<>> ReadFontFolders() {
  std::map<std::string, fs::path, std::less<>> files;
  for (const char* folder : kFontFolders) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
      if (IsFontFile(entry->path())) files.emplace(entry->path().stem().string(), entry->path());
    }
  }
  return files;
}

// Only text in a script that the program's own fonts lack needs the machine's font configuration, which is opened
// when such a character is first looked for.
struct FontConfigLibrary {
#define VELTORA_FONTCONFIG_FUNCTIONS(X) \
  X(FcCharSetHasChar)                   \
  X(FcConfigSubstitute)                 \
  X(FcDefaultSubstitute)                \
  X(FcFontSort)                         \
  X(FcInitLoadConfigAndFonts)           \
  X(FcNameParse)                        \
  X(FcPatternDestroy)                   \
  X(FcPatternGetBool)                   \
  X(FcPatternGetCharSet)                \
  X(FcPatternGetInteger)                \
  X(FcPatternGetString)
  VELTORA_FONTCONFIG_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

const FontConfigLibrary& FontConfig() {
  static const LibraryFunctions<FontConfigLibrary> library(
      "Fonts for other scripts cannot be found", {"libfontconfig.so.1"},
      [](const SharedLibrary& library, FontConfigLibrary& functions) {
        VELTORA_FONTCONFIG_FUNCTIONS(VELTORA_LIBRARY_FIND)
      });
  return library.Get();
}

/// The machine's scalable fonts in its order of preference for sans-serif text, with what each covers. Their
/// character sets belong to the font set, which is kept for the process with the configuration that made it.
class FallbackFonts {
 public:
  FallbackFonts() {
    try {
      Read(FontConfig());
    } catch (const Error& error) {
      LogWarning("{}: {}", "Only the program's own fonts are used", error.what());
    }
  }

  std::optional<fs::path> For(char32_t character, bool coloured) {
    const std::scoped_lock lock(lock_);
    const std::pair key(character, coloured);
    if (const auto known = found_.find(key); known != found_.end()) return known->second;
    std::optional<fs::path> file;
    for (const Font& font : fonts_) {
      if (font.coloured == coloured && !font.passedOver && FontConfig().FcCharSetHasChar(font.characters, character)) {
        file = font.file;
        break;
      }
    }
    return found_[key] = file;
  }

  void PassOver(const fs::path& file) {
    const std::scoped_lock lock(lock_);
    bool any = false;
    for (Font& font : fonts_) {
      if (font.file != file || font.passedOver) continue;
      font.passedOver = true;
      any = true;
    }
    // Only the answers that named it change, but an unreadable font is rare enough to forget them all.
    if (any) found_.clear();
  }

 private:
  struct Font {
    fs::path file;
    const FcCharSet* characters = nullptr;
    bool coloured = false;
    bool passedOver = false;
  };

  void Read(const FontConfigLibrary& fc) {
    config_ = fc.FcInitLoadConfigAndFonts();
    if (!config_) throw Error("the font configuration does not load");
    FcPattern* pattern = fc.FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pattern) return;
    fc.FcConfigSubstitute(config_, pattern, FcMatchPattern);
    fc.FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    set_ = fc.FcFontSort(config_, pattern, FcFalse, nullptr, &result);
    fc.FcPatternDestroy(pattern);
    if (!set_) return;
    for (int i = 0; i < set_->nfont; ++i) {
      FcPattern* font = set_->fonts[i];
      FcChar8* file = nullptr;
      FcCharSet* characters = nullptr;
      int index = 0;
      FcBool scalable = FcFalse;
      FcBool coloured = FcFalse;
      // A typeface is read from the first face of its file, and drawn from its outlines, or else from its pictures in
      // colour: those faces are looked through apart from the others.
      if (fc.FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
          fc.FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
          (fc.FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index != 0) ||
          (fc.FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)) {
        continue;
      }
      fc.FcPatternGetBool(font, FC_COLOR, 0, &coloured);
      const fs::path path(reinterpret_cast<const char*>(file));
      if (IsFontFile(path)) fonts_.push_back({path, characters, coloured == FcTrue});
    }
  }

  std::mutex lock_;
  FcConfig* config_ = nullptr;
  FcFontSet* set_ = nullptr;
  std::vector<Font> fonts_;
  std::map<std::pair<char32_t, bool>, std::optional<fs::path>> found_;
};

FallbackFonts& Fallbacks() {
  // Never destroyed: the font set stays with the process, as the library does.
  static auto* const fonts = new FallbackFonts;
  return *fonts;
}

}  // namespace

bool IsFontFile(const fs::path& file) {
  // Fonts copied from another system are often named in capitals (ARIAL.TTF).
  const std::string extension = ToLowerAscii(file.extension().string());
  return extension == ".ttf" || extension == ".otf" || extension == ".ttc" || extension == ".otc";
}

std::optional<fs::path> InstalledFontFile(std::string_view name) {
  static const auto files = ReadFontFolders();
  const auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return found->second;
}

std::optional<fs::path> InstalledFontFileFor(char32_t character) { return Fallbacks().For(character, false); }

std::optional<fs::path> InstalledColourFontFileFor(char32_t character) { return Fallbacks().For(character, true); }

void PassOverInstalledFont(const fs::path& file) { Fallbacks().PassOver(file); }

}  // namespace veltora
