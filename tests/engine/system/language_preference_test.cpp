#include "engine/system/language_preference.h"

#include "engine/system/device.h"
#include "engine/system/folders.h"
#include "engine/text/culture.h"
#include "engine/text/localization/localization.h"
#include "support/kept_environment.h"
#include "support/scratch_folder.h"
#include "support/test_device.h"

namespace veltora {
namespace {

TEST(LanguagePreference, FollowsTheDeviceUntilTheUserChooses) {
  const ScratchFolder home;
  const auto run = [&](SystemLanguage device, const char* culture, const char* choice = "") {
    SlotStore slots;
    Slot<Folders>().SetHome(home / "home");
    UseTestDevice().language = device;
    SetCurrentCulture(culture);
    const Ref<TermSource> source = Asset::Adopt(MakeObject<TermSource>()).As<TermSource>();
    source->languages = {{.code = "en"}, {.code = "fr-FR"}, {.code = "fr-CA"}};
    source->Enable();
    RestoreLanguage();
    const std::string atStart = Localization().CurrentLanguageCode();
    Localization().SetCurrentLanguage(choice);
    return atStart;
  };
  EXPECT_EQ(run(SystemLanguage::German, "de-DE"), "en");
  EXPECT_EQ(run(SystemLanguage::French, "en-US"), "fr-FR");
  EXPECT_EQ(run(SystemLanguage::French, "fr-CA", "en"), "fr-CA");
  EXPECT_EQ(run(SystemLanguage::French, "fr-CA"), "en");
}

TEST(DeviceLanguage, IsTheLocalesUnlessTheDesktopListsTheLanguagesToShow) {
  struct Case {
    const char *all, *messages, *lang, *languages;
    SystemLanguage expected;
  };
  const KeptEnvironment kept{"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  const SlotStore slots;
  for (const Case& c : {Case{nullptr, nullptr, "fr_FR.UTF-8", nullptr, SystemLanguage::French},
                        Case{nullptr, nullptr, "fr_CA.UTF-8", "", SystemLanguage::French},
                        Case{nullptr, nullptr, "de_DE.UTF-8", "de_DE:de", SystemLanguage::German},
                        Case{"C.UTF-8", nullptr, "fr_FR.UTF-8", nullptr, SystemLanguage::English},
                        Case{nullptr, "fr_BE.UTF-8", "en_GB.UTF-8", nullptr, SystemLanguage::French},
                        Case{nullptr, nullptr, "en_US.UTF-8", "fr:en", SystemLanguage::French},
                        Case{nullptr, nullptr, "en_US.UTF-8", "xx::pt_BR:en", SystemLanguage::Portuguese},
                        Case{nullptr, nullptr, "C", "fr", SystemLanguage::English},
                        Case{nullptr, nullptr, "POSIX", "fr", SystemLanguage::English},
                        Case{nullptr, nullptr, nullptr, "fr", SystemLanguage::English},
                        Case{nullptr, nullptr, "garbage.!!", nullptr, SystemLanguage::Unknown}}) {
    for (const auto& [name, value] : {std::pair{"LC_ALL", c.all}, std::pair{"LC_MESSAGES", c.messages},
                                      std::pair{"LANG", c.lang}, std::pair{"LANGUAGE", c.languages}}) {
      value ? setenv(name, value, 1) : unsetenv(name);
    }
    EXPECT_EQ(CurrentDevice().Language(), c.expected)
        << (c.lang ? c.lang : "") << " " << (c.languages ? c.languages : "");
  }
}

}  // namespace
}  // namespace veltora
