#include "engine/system/language_preference.h"

#include "engine/system/device.h"
#include "engine/system/preferences.h"
#include "engine/text/culture.h"
#include "engine/text/localization/localization.h"

namespace veltora {
namespace {

constexpr std::string_view kLanguageKey = "Language";

bool ChooseLanguage(LocalizationService& service, SystemLanguage wanted) {
  if (wanted == SystemLanguage::Unknown) return false;
  // The culture also knows the region, which tells two variants of a language apart.
  const std::string& culture = CurrentCulture().Name();
  if (LanguageOfLocale(culture) == wanted && service.SetCurrentLanguage(culture)) return true;
  for (const Language& language : service.Languages()) {
    if (LanguageOfLocale(language.code) == wanted && service.SetCurrentLanguage(language.name)) return true;
  }
  return false;
}

/// The first of the person's languages that the content has; else the content's first stays.
void ChooseDeviceLanguage(LocalizationService& service) {
  for (const SystemLanguage wanted : CurrentDevice().Languages()) {
    if (ChooseLanguage(service, wanted)) return;
  }
}

}  // namespace

void RestoreLanguage() {
  LocalizationService& service = Localization();
  if (!service.SetCurrentLanguage(Preferences::GetString(kLanguageKey))) ChooseDeviceLanguage(service);
  service.onLanguageChanged.Add(&service, [&service, previous = service.CurrentLanguage()]() mutable {
    // Getting a first language from a source that arrives late is not the user's choice.
    if (!previous.empty()) Preferences::SetString(kLanguageKey, service.CurrentLanguage());
    previous = service.CurrentLanguage();
  });
}

}  // namespace veltora
