#include "kit/text/language_helper.h"

#include "engine/system/device.h"

namespace veltora::LanguageHelper {
namespace {

/// In the order of `SystemLanguage`.
constexpr std::array<std::string_view, static_cast<std::size_t>(SystemLanguage::Unknown)> kRegionCodes{
    "AF-ZA", "AR-DZ", "EU-ES", "BE-BY", "BG-BG", "CA-ES", "ZH-HK", "CS-CZ",   "DA-DK",  "NL-NL", "EN-US",
    "ET-EE", "FO-FO", "FI-FI", "FR-FR", "DE-DE", "EL-GR", "IW-IL", "HU-HU",   "IS-IS",  "ID-ID", "IT-IT",
    "JA-JP", "KO-KR", "LV-LV", "LT-LT", "NO-NB", "PL-PL", "PT-PT", "RO-RO",   "RU-RU",  "SH",    "SK-SK",
    "SL-SI", "ES-ES", "SV-FI", "TH-TH", "TR-TR", "UK-UA", "VI-VN", "ZH-HANS", "ZH-HANT"};

}  // namespace

std::string Get2LetterISOCodeFromSystemLanguage() {
  if (CurrentDevice().Language() > SystemLanguage::Vietnamese) return "EN";
  return GetNLS_ISOCodeFromSystemLanguage().substr(0, 2);
}

std::string GetNLS_ISOCodeFromSystemLanguage() {
  const auto number = static_cast<std::size_t>(CurrentDevice().Language());
  return std::string(number < kRegionCodes.size() ? kRegionCodes[number] : "EN-US");
}

}  // namespace veltora::LanguageHelper
