#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/system/platform.h"

namespace veltora {

// clang-format off
enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian,
  Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
  ChineseSimplified, ChineseTraditional, Unknown,
};
// clang-format on

/// Reads a locale name such as "fr_FR.UTF-8", "fr-CA", "FR" or "zh-Hant".
SystemLanguage LanguageOfLocale(std::string_view locale);

/// What the program asks of the machine that it runs on. A port or a test supplies its own.
class Device {
 public:
  virtual ~Device() = default;

  virtual Platform GetPlatform() const = 0;
  /// The language that the person wants most.
  virtual SystemLanguage Language() const = 0;
  /// Those that the person would read, most wanted first, for content that lacks the first: each once, none unknown.
  virtual std::vector<SystemLanguage> Languages() const { return {Language()}; }
  /// Whether there is a network to try; it says nothing about any server.
  virtual bool IsNetworkReachable() const = 0;
};

/// The desktop, until it is replaced. Main thread only.
Device& CurrentDevice();
/// Holds for this run. Null brings the desktop back.
void ReplaceDevice(std::shared_ptr<Device> device);

}  // namespace veltora
