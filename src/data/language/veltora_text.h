#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace veltora {

namespace LocalizationHelper {

/// "fr" for "fr-FR", "fr_FR" and "fr (France)". A code with no region is not trimmed.
std::string GetLanguageCodeWithoutRegion(std::string_view language);
std::string CurrentLanguageCodeWithoutRegion();
/// Ignores region and case.
bool AreTheSameLanguageCode(std::string_view first, std::string_view second);

}  // namespace LocalizationHelper

/// A text that carries its own translations, for data that no term source knows: product titles, map labels.
/// In content: `{"entries": [["en", "Hall"], ["fr", "Entrée"]]}`, or a bare string for all languages.
struct VeltoraText {
  struct VeltoraTextEntry {
    std::string language;  ///< A code, with or without a region.
    std::string text;

    friend bool operator==(const VeltoraTextEntry&, const VeltoraTextEntry&) = default;
    static void Describe(TypeBuilder<VeltoraTextEntry>& type);
  };

  std::vector<VeltoraTextEntry> entries;

  /// The first entry of that language, whatever its region; else the first entry; else "".
  std::string GetText(std::string_view lang) const;
  std::string operator[](std::string_view lang) const { return GetText(lang); }
  /// In the interface's current language.
  std::string GetText() const;

  friend bool operator==(const VeltoraText&, const VeltoraText&) = default;
  static void Describe(TypeBuilder<VeltoraText>& type);
};

}  // namespace veltora
