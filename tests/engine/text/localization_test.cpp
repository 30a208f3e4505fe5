/*
 * Feeds small term sources to the localization service and checks which language and which text it
 * picks. The fixture's source underlies the tests, and some load a second one on top. A term's
 * texts stand in the order of its source's languages, so the chosen language decides which
 * position is read.
 */
#include "engine/text/localization/localization.h"

namespace veltora {
namespace {

class LocalizationTest : public testing::Test {
 protected:
  LocalizationTest() {
    Load({{.code = "en"}, {.code = "fr-FR"}, {.code = "fr-CA"}, {.code = "de", .enabled = false}},
         {{"CAR", {"Car", "Voiture", "Char"}}, {"OK", {"OK", ""}}, {"BUY", {"Buy {what} {x} {{n}}"}}, {"BARE", {}}});
  }

  // The source is filled before Enable, so it is complete when it comes into use. The constructor
  // drops the returned reference, and the terms stay available all the same.
  static Ref<TermSource> Load(std::vector<Language> languages, decltype(TermSource::terms) terms) {
    const Ref<TermSource> source = Asset::Adopt(MakeObject<TermSource>()).As<TermSource>();
    source->languages = std::move(languages);
    source->terms = std::move(terms);
    source->Enable();
    return source;
  }

  SlotStore slots;
  LocalizationService& service = Localization();
};

TEST_F(LocalizationTest, ChoosesLanguagesByNameOrCodeAndAnnouncesRealChanges) {
  int changes = 0;
  service.onLanguageChanged.Add(&service, [&] { ++changes; });
  EXPECT_EQ(service.CurrentLanguage(), "English");
  const std::pair<const char*, const char*> steps[] = {
      {"FR-ca", "Char"}, {"French", "Voiture"}, {"fr_BE", "Voiture"}, {"de", "Voiture"}, {"", "Voiture"}};
  for (const auto& [language, expected] : steps) {
    service.SetCurrentLanguage(language);
    EXPECT_EQ(Translate("CAR"), expected) << language;
  }
  // FR-ca and French are the two changes. fr_BE leads to fr-FR, which is already current, and the
  // disabled de and the empty name leave the language alone.
  EXPECT_EQ(changes, 2);
  EXPECT_THAT(service.FindLanguage("de", DisabledLanguages::Include),
              testing::Optional(testing::Field(&Language::name, "German")));
}

TEST_F(LocalizationTest, FindsALanguageByItsWholeCodeBeforeItsLanguageAlone) {
  Load({{.code = "zh-Hans"}, {.code = "zh-Hant"}}, {});
  const std::pair<const char*, const char*> cases[] = {{"fr_CA", "fr-CA"},
                                                       {"FR-ca", "fr-CA"},
                                                       {"fr", "fr-FR"},
                                                       {"FR", "fr-FR"},
                                                       {"fr (Canada)", "fr-FR"},
                                                       {"zh-Hant-TW", "zh-Hant"},
                                                       {"zh_hant", "zh-Hant"},
                                                       {"zh-TW", "zh-Hans"},
                                                       {"", ""},
                                                       {"es", ""},
                                                       {"de", ""}};
  // Without a whole match the first language with the same leading part wins: zh-TW gives zh-Hans,
  // listed first, while zh-Hant-TW still finds zh-Hant.
  for (const auto& [given, expected] : cases) {
    const std::optional<Language> found = service.FindLanguage(given);
    EXPECT_EQ(found ? found->code : "", expected) << given;
  }
}

TEST_F(LocalizationTest, MissingTextsFallBackToTheFirstOneOrToTheTerm) {
  service.SetCurrentLanguage("fr");
  EXPECT_EQ(Translate("OK"), "OK");
  EXPECT_EQ(Translate("Unknown"), "Unknown");
  EXPECT_TRUE(service.HasTerm("BARE"));
  EXPECT_FALSE(service.HasTranslation("BARE"));
  // Without its flags a LocalizedString is plain text, so even an existing term comes back as
  // written.
  EXPECT_EQ(LocalizedString{"CAR"}.Resolve(), "CAR");
}

TEST_F(LocalizationTest, FillsParametersAndKeepsUnknownOnes) {
  service.SetParameter("what", "it");
  service.SetParameter("n", "{what}");
  // Filling is a single pass: the value of n puts {what} inside the outer braces, and that is not
  // filled again.
  EXPECT_EQ(Translate("BUY"), "Buy it {x} {{what}}");
  const auto car = [](std::string_view name) { return name == "what" ? std::optional("CAR") : std::nullopt; };
  // The caller's lookup goes before the stored parameter, and its value is itself translated as a
  // term; the last flag below turns that translation off.
  EXPECT_THAT(Translate("BUY", car), testing::StartsWith("Buy Car "));
  EXPECT_THAT((LocalizedString{"BUY", true, true}.Resolve(car)), testing::StartsWith("Buy CAR "));
}

TEST_F(LocalizationTest, ALaterSourceHoldsUntilItIsUnloaded) {
  service.SetCurrentLanguage("fr-CA");
  const Ref<TermSource> product = Load({{"Français", "fr"}, {"Anglais", "en"}}, {{"CAR", {"Berline", "Saloon"}}});
  // The later source has no fr-CA, so its plain fr serves, the first of its two texts.
  EXPECT_EQ(Translate("CAR"), "Berline");
  product->Destroy();
  EXPECT_EQ(Translate("CAR"), "Char");
}

}  // namespace
}  // namespace veltora
