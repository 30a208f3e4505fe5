#include "engine/system/language_preference.h"

#include "engine/system/folders.h"
#include "engine/text/culture.h"
#include "engine/text/localization/localization.h"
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

}  // namespace
}  // namespace veltora
