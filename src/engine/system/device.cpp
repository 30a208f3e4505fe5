#include "engine/system/device.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/slots.h"
#include "engine/text/culture.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

/// In the order of `SystemLanguage`.
constexpr std::array<std::string_view, 40> kLanguageCodes{"af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl",
                                                          "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
                                                          "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro",
                                                          "ru", "sh", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};

SystemLanguage ChineseOfLocale(std::string_view locale) {
  const auto holds = [&](std::string_view part) { return locale.find(part) != std::string_view::npos; };
  if (holds("Hans")) return SystemLanguage::ChineseSimplified;
  if (holds("Hant") || holds("TW") || holds("HK") || holds("MO")) return SystemLanguage::ChineseTraditional;
  return holds("CN") || holds("SG") ? SystemLanguage::ChineseSimplified : SystemLanguage::Chinese;
}

class Desktop final : public Device {
 public:
  Platform GetPlatform() const override { return Platform::Linux; }

  SystemLanguage Language() const override { return Languages().front(); }

  std::vector<SystemLanguage> Languages() const override {
    const std::string_view locale = EnvironmentLocale();
    const SystemLanguage spoken = locale.empty() ? SystemLanguage::English : LanguageOfLocale(locale);
    if (spoken == SystemLanguage::English && (locale.empty() || locale.starts_with('C') || locale == "POSIX")) {
      return {spoken};
    }
    // The desktop's list of languages to show, most wanted first, which a setting of the language alone writes
    // (fr:en beside LANG=en_US.UTF-8); it is passed over where the locale is the plain C one. The locale's own
    // language comes last, for content that has none of the list.
    std::vector<SystemLanguage> wanted;
    const auto add = [&](SystemLanguage language) {
      if (language != SystemLanguage::Unknown && std::ranges::find(wanted, language) == wanted.end()) {
        wanted.push_back(language);
      }
    };
    const char* listed = std::getenv("LANGUAGE");
    for (std::string_view list = listed ? listed : ""; !list.empty();) {
      const std::string_view entry = list.substr(0, list.find(':'));
      list.remove_prefix(std::min(entry.size() + 1, list.size()));
      if (!entry.empty()) add(LanguageOfLocale(entry));
    }
    add(spoken);
    if (wanted.empty()) wanted.push_back(SystemLanguage::Unknown);
    return wanted;
  }

  bool IsNetworkReachable() const override {
    ifaddrs* links = nullptr;
    // Where the links cannot be listed, trying is better than telling the user that there is no network.
    if (getifaddrs(&links) != 0) return true;
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> release(links, freeifaddrs);
    for (const ifaddrs* link = links; link; link = link->ifa_next) {
      const int family = link->ifa_addr ? link->ifa_addr->sa_family : AF_UNSPEC;
      const bool leadsOutside = (link->ifa_flags & IFF_RUNNING) && !(link->ifa_flags & IFF_LOOPBACK);
      if (leadsOutside && (family == AF_INET || family == AF_INET6)) return true;
    }
    return false;
  }
};

struct DeviceChoice {
  Desktop desktop;
  std::shared_ptr<Device> replacement;
};

}  // namespace

SystemLanguage LanguageOfLocale(std::string_view locale) {
  const std::string_view given = locale.substr(0, locale.find_first_of("_-.@"));
  if (given == "C" || given == "POSIX") return SystemLanguage::English;
  // Codes are lower case, but a person may write "FR" or "De_DE" by hand.
  const std::string code = ToLowerAscii(given);
  if (code == "zh") return ChineseOfLocale(locale);
  if (code == "nb" || code == "nn") return SystemLanguage::Norwegian;
  if (code == "sr" || code == "hr" || code == "bs") return SystemLanguage::SerboCroatian;
  if (code == "iw") return SystemLanguage::Hebrew;
  const auto found = std::ranges::find(kLanguageCodes, code);
  if (found == kLanguageCodes.end()) return SystemLanguage::Unknown;
  return static_cast<SystemLanguage>(found - kLanguageCodes.begin());
}

Device& CurrentDevice() {
  DeviceChoice& choice = Slot<DeviceChoice>();
  return choice.replacement ? *choice.replacement : choice.desktop;
}

void ReplaceDevice(std::shared_ptr<Device> device) { Slot<DeviceChoice>().replacement = std::move(device); }

Platform CurrentPlatform() { return CurrentDevice().GetPlatform(); }

}  // namespace veltora
