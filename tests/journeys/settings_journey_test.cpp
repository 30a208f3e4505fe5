#include "engine/content/resources.h"
#include "engine/scene/application.h"
#include "engine/system/preferences.h"
#include "engine/text/localization/localization.h"
#include "engine/text/localization/term_source.h"
#include "engine/ui/controls/toggle.h"
#include "journeys/catalogue_journey.h"

namespace veltora {
namespace {

/// A desktop with two monitors, each able to show two sizes.
struct Desktop final : Displays {
  std::vector<DisplayInfo> Connected() const override { return std::vector<DisplayInfo>(2); }
  std::vector<Resolution> Resolutions() const override { return {{1280, 720, 60}, {1024, 768, 75}}; }
};

class SettingsJourney : public CatalogueJourney {
 protected:
  /// Signs in after a first start and opens the settings from the catalogue.
  void OpenSettings() {
    SignIn();
    Click("Close");
    Click("Settings");
  }
  Displays& Monitors() { return Slot<Screen>().Platform(); }
  /// Once the greetings have gone, so that nothing covers the dialog.
  void Picture(const std::string& name) {
    user.WaitUntil([] { return InfoNotifItem::ItemList().empty(); });
    user.Screenshot(name);
  }
};

TEST_F(SettingsJourney, TellTheVersionInBothLanguagesAndShapes) {
  StartApplication();
  OpenSettings();
  ExpectToastsBetweenVeilAndCard(*app.Find("SettingsDialog"), *app.Find("SettingsDialog/Card"));
  EXPECT_TRUE(user.Sees("Veltora"));
  EXPECT_TRUE(user.Sees("Version 1.0.0 - 0001"));
  Picture("settings_landscape");
  Slot<Screen>().SetSize({800, 1280});
  Click("Français");
  EXPECT_TRUE(user.Sees("Version 1.0.0 - 0001"));
  EXPECT_TRUE(user.CanReach("Quitter") && user.CanReach("Affichage"));
  Picture("settings_french_portrait");
}

TEST_F(SettingsJourney, OnAPhoneHeldSidewaysAtTheLargeSizeTheButtonsStayInView) {
  StartApplication();
  OpenSettings();
  Slot<Screen>().SetSize({640, 360});
  Click("Large");
  app.StepSeconds(0.5);
  for (const char* button : {"Close", "Display", "Quit"}) EXPECT_TRUE(user.CanReach(button)) << button;
  Picture("settings_sideways_large");
}

TEST_F(SettingsJourney, ALanguageThatAProductAddsLeavesBothChoicesOfLanguageOff) {
  app.Write("resources/terms/more.asset.json", R"({"type": "TermSource",
    "languages": [["English", "en"], ["Français", "fr"], ["Deutsch", "de"]],
    "terms": {"Ui/Language": ["Language", "Langue", "Sprache"]}})");
  StartApplication();
  const Ref<TermSource> more = LoadContent<TermSource>("@resources/terms/more");
  ASSERT_TRUE(more);
  OpenSettings();
  Click("Français");
  ASSERT_TRUE(Localization().SetCurrentLanguage("de"));
  app.StepSeconds(0.5);
  EXPECT_TRUE(user.Sees("Sprache"));
  EXPECT_FALSE(app.Find<Toggle>("French")->IsOn()) << "French is not the language shown";
  EXPECT_FALSE(app.Find<Toggle>("English")->IsOn());
  Click("English");
  EXPECT_EQ(Localization().CurrentLanguageCode(), "en");
  EXPECT_TRUE(app.Find<Toggle>("English")->IsOn());
  EXPECT_FALSE(app.Find<Toggle>("French")->IsOn());
  // The chosen language stays chosen when it is clicked again.
  Click("English");
  EXPECT_EQ(Localization().CurrentLanguageCode(), "en");
  EXPECT_TRUE(app.Find<Toggle>("English")->IsOn());
}

TEST_F(SettingsJourney, InPortraitTheGreetingsPassBelowTheDialog) {
  StartApplication();
  Slot<Screen>().SetSize({800, 1280});
  OpenSettings();
  ExpectToastsBetweenVeilAndCard(*app.Find("SettingsDialog"), *app.Find("SettingsDialog/Card"));
  user.Screenshot("settings_portrait_greetings");
}

TEST_F(SettingsJourney, TheDisplayPanelSwitchesToFullScreenAtTheChosenResolution) {
  StartApplication();
  Slot<Screen>().SetPlatform(std::make_shared<Desktop>());
  OpenSettings();
  Click("Display");
  EXPECT_FALSE(app.Find<Toggle>("FullScreen")->IsOn());
  EXPECT_TRUE(user.Sees("1280x720@60"));
  Picture("display_landscape");

  // Cancelling changes nothing.
  user.Click("FullScreen");
  Click("CloseDisplay");
  EXPECT_FALSE(Shows("DisplayDialog"));
  EXPECT_FALSE(Monitors().IsFullscreen());

  Click("Display");
  EXPECT_FALSE(app.Find<Toggle>("FullScreen")->IsOn()) << "The panel shows the screen as it is";
  user.Click("FullScreen");
  user.Choose("Monitor", "Monitor 2");
  user.Choose("Resolution", "1024x768@75");
  Click("Apply");
  app.Step(2);
  EXPECT_FALSE(Shows("DisplayDialog"));
  EXPECT_TRUE(Shows("SettingsDialog"));
  EXPECT_TRUE(Monitors().IsFullscreen());
  EXPECT_EQ(Slot<Screen>().Size(), Int2(1024, 768));
  EXPECT_EQ(Preferences::GetInt("ScenixSelectMonitor", -1), 1);

  Click("Display");
  EXPECT_TRUE(app.Find<Toggle>("FullScreen")->IsOn());
  EXPECT_TRUE(user.Sees("Monitor 2") && user.Sees("1024x768@75"));
  EXPECT_FALSE(Shows("SettingsDialog")) << "The panel takes the settings' place";
}

TEST_F(SettingsJourney, TheDisplayPanelSpeaksFrenchInAPortraitWindow) {
  StartApplication();
  Slot<Screen>().SetSize({800, 1280});
  OpenSettings();
  Click("Français");
  Click("Affichage");
  EXPECT_TRUE(user.Sees("Plein écran") && user.Sees("Moniteur 1") && user.Sees("800x1280@60"));
  Picture("display_french_portrait");
  Click("Annuler");
  EXPECT_TRUE(user.CanReach("Fermer"));
}

TEST_F(SettingsJourney, QuitAsksFirstAndOnlyAYesEndsTheApplication) {
  StartApplication();
  OpenSettings();
  Click("Quit");
  EXPECT_TRUE(user.Sees("Close the application now?"));
  Picture("quit_landscape");
  Click("Cancel");
  EXPECT_FALSE(App().IsQuitRequested());
  EXPECT_FALSE(user.Sees("Close the application now?"));
  EXPECT_TRUE(user.CanReach("Close"));

  Click("Quit");
  Click("Quit");  // The dialog's, above the settings' own.
  EXPECT_TRUE(App().IsQuitRequested());
}

TEST_F(SettingsJourney, EscapeClosesOrHoldsBackAndEnterGoesAheadAsOnAnyDesktop) {
  StartApplication();
  OpenSettings();
  user.Press(Key::Escape);
  app.Step(2);
  EXPECT_FALSE(Shows("SettingsDialog")) << "Escape closes the settings";
  EXPECT_FALSE(App().IsQuitRequested()) << "and is not a way to quit";

  Click("Settings");
  Click("Display");
  user.Press(Key::Enter);  // applies the display's settings and goes back to the settings
  app.Step(2);
  EXPECT_FALSE(Shows("DisplayDialog"));
  EXPECT_TRUE(Shows("SettingsDialog"));

  Click("Quit");
  user.Press(Key::Escape);  // holds back: the dialog goes, the settings stay
  app.StepSeconds(0.5);
  EXPECT_FALSE(user.Sees("Close the application now?"));
  EXPECT_TRUE(Shows("SettingsDialog"));
  EXPECT_FALSE(App().IsQuitRequested());
  Click("Quit");
  user.Press(Key::Enter);  // the dialog's main button, not the settings' Close below it
  app.Step(2);
  EXPECT_TRUE(App().IsQuitRequested());
}

TEST_F(SettingsJourney, APhoneHasNeitherQuitNorDisplay) {
  StartApplication();
  UseTestDevice().platform = Platform::Android;
  OpenSettings();
  EXPECT_FALSE(Shows("Quit"));
  EXPECT_FALSE(Shows("Display"));
  EXPECT_TRUE(user.CanReach("Close"));
}

}  // namespace
}  // namespace veltora
