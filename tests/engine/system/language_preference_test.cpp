/*
 * Checks which language the program starts in and which languages the device reports. The first
 * two tests set up a slot store, a scratch home, a test device, a culture and a term source, then
 * call RestoreLanguage and read the code that Localization gives. All of that has to stand before
 * the restoring, which chooses from it. The last test leaves the test device out and drives
 * CurrentDevice through the locale variables of the environment.
 */
#include "engine/system/language_preference.h"

#include "engine/system/device.h"
#include "engine/system/folders.h"
#include "engine/system/preferences.h"
#include "engine/text/culture.h"
#include "engine/text/localization/localization.h"
#include "support/kept_environment.h"
#include "support/scratch_folder.h"
#include "support/test_device.h"

namespace veltora {
namespace {

TEST(LanguagePreference, IsTheUsersChoiceElseTheFirstOfTheDevicesThatTheContentHas) {
  struct Case {
    std::vector<SystemLanguage> device;
    const char* culture;
    // Null means that nothing was ever chosen, so no preference is written.
    const char* stored;
    const char* expected;
  };
  using enum SystemLanguage;
  const ScratchFolder home;
  int number = 0;
  // French with the culture fr-CA finds that very region; with en-US it takes fr-FR, the first
  // French in the source. Spanish is skipped for the French after it, and German alone ends at
  // "en". The stored "Klingon" is not in the content, so the device decides as if nothing were
  // stored.
  for (const Case& c : {Case{{German}, "de-DE", nullptr, "en"}, Case{{French}, "en-US", nullptr, "fr-FR"},
                        Case{{French}, "fr-CA", nullptr, "fr-CA"}, Case{{Spanish, French}, "es-ES", nullptr, "fr-FR"},
                        Case{{Spanish, German}, "es-ES", nullptr, "en"}, Case{{Unknown}, "en-US", nullptr, "en"},
                        Case{{German}, "de-DE", "fr-CA", "fr-CA"}, Case{{French}, "fr-CA", "en", "en"},
                        Case{{Spanish, French}, "fr-CA", "Klingon", "fr-CA"}}) {
    // A store and a numbered home for each case, so that no case sees what an earlier one stored.
    SlotStore slots;
    Slot<Folders>().SetHome(home / std::to_string(++number));
    UseTestDevice().language = c.device.front();
    // The first language goes apart from the rest, so a case must list at least one.
    UseTestDevice().fallbacks.assign(c.device.begin() + 1, c.device.end());
    SetCurrentCulture(c.culture);
    if (c.stored) Preferences::SetString("Language", c.stored);
    const Ref<TermSource> source = Asset::Adopt(MakeObject<TermSource>()).As<TermSource>();
    source->languages = {{.code = "en"}, {.code = "fr-FR"}, {.code = "fr-CA"}};
    source->Enable();
    RestoreLanguage();
    EXPECT_EQ(Localization().CurrentLanguageCode(), c.expected) << "case " << number;
  }
}

TEST(LanguagePreference, AChoiceMadeLaterHoldsAtTheNextStart) {
  const ScratchFolder home;
  // One call is one run of the program: the store ends with it, and only the home folder is left
  // for the next.
  const auto start = [&] {
    SlotStore slots;
    Slot<Folders>().SetHome(home / "home");
    UseTestDevice().language = SystemLanguage::French;
    SetCurrentCulture("fr-CA");
    const Ref<TermSource> source = Asset::Adopt(MakeObject<TermSource>()).As<TermSource>();
    source->languages = {{.code = "en"}, {.code = "fr-FR"}, {.code = "fr-CA"}};
    source->Enable();
    RestoreLanguage();
    // Taken before the switch to "en", which would otherwise be what is returned.
    const std::string atStart = Localization().CurrentLanguageCode();
    Localization().SetCurrentLanguage("en");
    return atStart;
  };
  EXPECT_EQ(start(), "fr-CA");
  EXPECT_EQ(start(), "en");
}

TEST(DeviceLanguage, IsTheLocalesUnlessTheDesktopListsTheLanguagesToShow) {
  struct Case {
    const char *all, *messages, *lang, *languages;
    std::vector<SystemLanguage> expected;
  };
  using enum SystemLanguage;
  const KeptEnvironment kept{"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  const SlotStore slots;
  // LC_ALL goes before LC_MESSAGES and that before LANG. LANGUAGE comes ahead of the locale, whose
  // own language is added last unless listed: "es:fr" with en_US gives Spanish, French, English.
  // In "xx::pt_BR:pt:EN" the unknown and empty entries drop out and the two Portuguese become one.
  // Under C, POSIX or no locale LANGUAGE is ignored.
  for (const Case& c :
       {Case{nullptr, nullptr, "fr_FR.UTF-8", nullptr, {French}}, Case{nullptr, nullptr, "fr_CA.UTF-8", "", {French}},
        Case{nullptr, nullptr, "fr_FR@euro", nullptr, {French}}, Case{nullptr, nullptr, "fr-CA", nullptr, {French}},
        Case{nullptr, nullptr, "FR", nullptr, {French}}, Case{nullptr, nullptr, "de_DE.UTF-8", "de_DE:de", {German}},
        Case{"C.UTF-8", nullptr, "fr_FR.UTF-8", nullptr, {English}}, Case{"", "", "fr_FR.UTF-8", nullptr, {French}},
        Case{nullptr, "fr_BE.UTF-8", "en_GB.UTF-8", nullptr, {French}},
        Case{nullptr, nullptr, "en_US.UTF-8", "fr:en", {French, English}},
        Case{nullptr, nullptr, "en_US.UTF-8", "es:fr", {Spanish, French, English}},
        Case{nullptr, nullptr, "fr_FR.UTF-8", "es:de", {Spanish, German, French}},
        Case{nullptr, nullptr, "en_US.UTF-8", "xx::pt_BR:pt:EN", {Portuguese, English}},
        Case{nullptr, nullptr, "pt_BR:pt", nullptr, {Portuguese}}, Case{nullptr, nullptr, "C", "fr", {English}},
        Case{nullptr, nullptr, "POSIX", "fr", {English}}, Case{nullptr, nullptr, nullptr, "fr", {English}},
        Case{nullptr, nullptr, "garbage.!!", nullptr, {Unknown}},
        Case{nullptr, nullptr, "garbage.!!", "??:de", {German}}}) {
    for (const auto& [name, value] : {std::pair{"LC_ALL", c.all}, std::pair{"LC_MESSAGES", c.messages},
                                      std::pair{"LANG", c.lang}, std::pair{"LANGUAGE", c.languages}}) {
      // Null unsets the variable, while "" sets it to nothing; the cases need both.
      value ? setenv(name, value, 1) : unsetenv(name);
    }
    const std::string given = std::string(c.lang ? c.lang : "") + " " + (c.languages ? c.languages : "");
    EXPECT_EQ(CurrentDevice().Languages(), c.expected) << given;
    EXPECT_EQ(CurrentDevice().Language(), c.expected.front()) << given;
  }
}

}  // namespace
}  // namespace veltora
