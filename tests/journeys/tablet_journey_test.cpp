#include <gmock/gmock.h>

#include "engine/playback/video_player.h"
#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"
#include "engine/text/culture.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/text/label.h"
#include "journeys/catalogue_journey.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_view.h"
#include "shop/mail/quote_form.h"
#include "support/mail_server.h"
#include "support/scratch_folder.h"

namespace veltora {
namespace {

constexpr Int2 kPortrait{768, 1024}, kLandscape{1280, 800};

/// A French customer on a tablet, who only taps, drags and pinches.
class TabletJourney : public CatalogueJourney {
 protected:
  void StartInFrench() {
    app.onStart = [] {
      UseTestDevice().language = SystemLanguage::French;
      SetCurrentCulture("fr-FR");
    };
    app.Restart();
    Slot<Screen>().SetSize(kPortrait);
    Scenes().Load("splash");
    app.Step();
  }
  void Tap(const std::string& aim) {
    user.WaitUntil([&] { return user.CanReach(aim); });
    user.Tap(aim);
    app.StepSeconds(0.5);
  }
  void Enter(const std::string& field, const std::string& text) {
    Tap(field);
    user.Type(text);
  }
  void Turn(Int2 size) {
    Slot<Screen>().SetSize(size);
    app.StepSeconds(0.5);
  }

  /// Takes a picture of the screen, on which no text may be cut off or run out of its place, and every card named
  /// lies wholly on the screen.
  void Look(const std::string& name, std::initializer_list<const char*> cards = {}) {
    app.Step(2);
    user.Screenshot("tablet_" + name);
    const Int2 size = Slot<Screen>().Size();
    const Rect screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    for (const Ref<SceneObject>& root : Scenes().AllRoots()) {
      for (const Ref<LabelBase>& label : root->GetAllInChildren<LabelBase>()) {
        const Ref<Canvas> canvas = label->Owner().GetInParents<Canvas>();
        if (label->Text().empty() || !canvas || canvas->ActualMode() == Canvas::Mode::World) continue;
        const std::optional<Rect> box = ScreenBoxOf(label->Owner());
        if (!box || box->Intersection(screen).width <= 0) continue;
        const TextLayout& layout = label->Layout();
        const Rect room = label->GetRectangle().LocalRect();
        const bool runsOut = std::ranges::any_of(layout.lines, [&](const TextLayout::Line& line) {
          return line.box.x < room.x - 1 || line.box.Max().x > room.Max().x + 1 || line.box.y < room.y - 1 ||
                 line.box.Max().y > room.Max().y + 1;
        });
        EXPECT_FALSE(layout.truncated || runsOut) << "\"" << label->Text() << "\" cut on " << name;
      }
    }
    for (const char* card : cards) {
      const Rect box = ScreenBoxOf(*app.Find(card)).value();  // NOLINT(bugprone-unchecked-optional-access): throws
      EXPECT_EQ(box.Intersection(screen), box) << card << " off the screen on " << name;
    }
  }

  /// The hint of how to turn the model shows once, whole on the screen and clear of the configurator.
  void ExpectOrbitHintInSight(const std::string& name) {
    std::vector<Rect> shown;
    for (const Ref<LabelBase>& label : FindAll<LabelBase>()) {
      if (label->Owner().IsActiveInHierarchy() && label->Text() == Translate("Product/OrbitHint")) {
        shown.push_back(ScreenBoxOf(label->Owner()).value());  // NOLINT(bugprone-unchecked-optional-access): throws
      }
    }
    ASSERT_EQ(shown.size(), 1u) << name;
    const Int2 size = Slot<Screen>().Size();
    const Rect screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    EXPECT_EQ(shown[0].Intersection(screen), shown[0]) << name;
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    EXPECT_FALSE(shown[0].Overlaps(ScreenBoxOf(*app.Find("Panel")).value())) << name;
  }

  Ref<App360Loader> Panoramas() { return app.Find<App360Loader>("Panoramas"); }
  void WaitForPanorama() {
    user.WaitUntil(
        [&] { return Panoramas()->IsInit() && !Panoramas()->IsLoading() && Panoramas()->BackView()->Alpha() == 1; });
  }

  ScratchFolder folder;
  MailServer server{folder.Root()};
};

/// From the first start to signing out: each screen in French, whole, and the quote in the customer's mailbox.
TEST_F(TabletJourney, ACustomerWalksTheSampleByTouchInFrenchTurningTheTabletOnTheWay) {
  StartInFrench();
  Look("splash");
  user.WaitUntil([&] { return user.CanReach("Password"); });
  Look("login");
  EXPECT_TRUE(user.Sees("Se connecter")) << "The device's language from the first screen on";
  Enter("Login", "demo");
  Enter("Password", "veltora");
  Look("login_filled");
  Tap("SignIn");
  user.WaitUntil([&] { return user.CanReach("DownloadManager/Dialog/Close") || user.CanReach("Close"); });
  app.StepSeconds(1);
  Look("download_manager");
  Tap("Close");
  Look("catalogue");
  Tap("Machines");
  Tap("Entraînements");
  Look("drives");
  Tap("Motoréducteur");
  Look("product_dialog");
  const std::vector<Ref<LabelBase>> labels = FindAll<LabelBase>();
  const auto size = std::ranges::find_if(labels, [](const Ref<LabelBase>& label) {
    return label->Owner().name == "Size" && label->Owner().IsActiveInHierarchy();
  });
  ASSERT_NE(size, labels.end());
  EXPECT_THAT((*size)->Text(), testing::MatchesRegex("[0-9]+,[0-9]+ Mo")) << "A French decimal comma and unit";
  Tap("Download");
  user.WaitUntil([] { return !VeltorProductDownloader::HasDownloadInProgress(); });
  app.StepSeconds(1);
  Look("downloaded");
  Tap("Motoréducteur");
  Tap("Launch");
  WaitForScene("drive_unit");
  app.StepSeconds(2);
  Look("drive_unit");
  ExpectOrbitHintInSight("drive_unit");
  const Vec3 seenFrom = Camera::Main()->Owner().Position();
  user.Swipe(Vec2(384, 500), Vec2(200, 0));
  const Vec3 turnedTo = Camera::Main()->Owner().Position();
  EXPECT_GT(glm::distance(seenFrom, turnedTo), 0.1f) << "A drag turns round the unit";
  user.Pinch(Vec2(384, 500), 1.5f);
  EXPECT_LT(glm::length(Camera::Main()->Owner().Position()), glm::length(turnedTo)) << "Spread fingers come closer";
  Look("drive_unit_turned");
  for (const char* tool : {"LayersButton", "LooksButton", "MaterialsButton"}) {
    Tap(tool);
    Look(std::string("drive_unit_") + tool);
    Tap(tool);
  }
  for (const char* choice : {"Grand moteur", "StepNext", "Fixation à bride", "StepNext"}) Tap(choice);
  Look("configurator_half");
  Turn(kLandscape);
  Look("configurator_turned", {"Panel"});
  ExpectOrbitHintInSight("configurator_turned");
  for (const char* choice : {"Arbre creux", "StepNext", "Vert signal", "StepNext", "Frein", "Codeur", "StepNext"}) {
    Tap(choice);
  }
  Look("configurator_done");
  Tap("Ajouter au panier");
  Tap("BasketButton");
  Look("basket");
  Tap("Demander un devis");
  user.WaitUntil([&] { return user.CanReach("QuoteName"); });
  Look("quote_form");
  Turn(kPortrait);
  Look("quote_form_portrait", {"QuoteCard"});
  Enter("QuoteName", "Zoé Müller");
  Enter("QuoteCompany", "Forges de l'Étang");
  Enter("QuoteEmail", "zoe@example.com");
  Enter("QuotePhone", "+33 4 72 00 00 00");
  Tap("QuoteCountry");
  Look("quote_countries");
  Tap("France");
  Look("quote_filled");
  server.certificate.Trust();
  {
    const SmtpSettings settings = server.Settings();
    const Ref<BrenmarFormCheck> form = app.Find<BrenmarFormCheck>("QuoteForm");
    form->serverAdress.SetValue(settings.host);
    form->serverPort.SetValue(settings.port);
    form->useSSL.SetValue(true);
    form->login.SetValue(MailServer::kUser);
    form->password.SetValue(MailServer::kPassword);
    form->emailRecipient.at(0).SetValue("sales@example.com");
  }
  Tap("QuoteSend");
  user.WaitUntil([&] { return !app.Find<BrenmarFormCheck>("QuoteForm")->IsSending(); });
  app.Step(2);
  Look("quote_sent");
  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_THAT(mails[0].body, testing::HasSubstr("Country / Pays : France"));
  Tap("QuoteClose");
  Tap("Back");
  WaitForScene("catalogue");
  app.StepSeconds(1);
  Look("catalogue_back");
  Tap("Up");
  Tap("Up");
  Tap("Lieux");
  Tap("Salles d’exposition");
  Tap("Pavillon");
  Look("pavilion_dialog");
  Tap("Download");
  user.WaitUntil([] { return !VeltorProductDownloader::HasDownloadInProgress(); });
  app.StepSeconds(1);
  Tap("Pavillon");
  Tap("Launch");
  WaitForScene("pavilion");
  app.StepSeconds(2);
  Look("pavilion");
  Turn(kLandscape);
  Look("pavilion_landscape");
  Tap("ToPanoramas");
  Look("panorama_chooser");
  Tap("OpenLobby");
  WaitForPanorama();
  Look("panorama_lobby");
  const Quat facing = app.Find("PanoramaCamera")->Rotation();
  user.Swipe(Vec2(640, 400), Vec2(-200, 0));
  EXPECT_LT(std::abs(glm::dot(facing, app.Find("PanoramaCamera")->Rotation())), 0.999f) << "A drag looks around";
  user.Pinch(Vec2(640, 400), 1.5f);
  Look("panorama_lobby_turned");
  Turn(kPortrait);
  Look("panorama_lobby_portrait");
  Tap("PanoramaTitle/Close");
  app.StepSeconds(1);
  Tap("ToFilm");
  user.WaitUntil([&] { return app.Find<VideoPlayer>("FilmPanel")->IsPlaying(); });
  app.StepSeconds(1);
  Look("film");
  Turn(kLandscape);
  Look("film_landscape");
  Tap("CloseFilm");
  app.StepSeconds(1);
  Tap("ToGalleries");
  app.StepSeconds(3);
  Look("galleries");
  Turn(kPortrait);
  Look("galleries_portrait", {"GalleryCard"});
  user.Swipe("GalleryList", Vec2(0, 400));
  app.StepSeconds(1);
  Look("galleries_scrolled");
  Tap("Item_2_La_bibliothèque.jpg");
  user.WaitUntil([&] { return app.Find("PictureViewer/Viewer")->IsActiveInHierarchy(); });
  app.StepSeconds(1);
  Look("picture");
  user.Swipe(Vec2(600, 500), Vec2(-400, 0));
  app.StepSeconds(1);
  EXPECT_TRUE(user.Sees("Le salon")) << "A swipe to the left shows the next picture";
  Look("picture_swiped");
  Turn(kLandscape);
  Look("picture_landscape");
  user.Pinch(Vec2(640, 400), 2);
  Look("picture_pinched");
  user.Press(Key::Escape);
  app.StepSeconds(1);
  Look("picture_closed");
  user.Press(Key::Escape);
  app.StepSeconds(1);
  Turn(kPortrait);
  Tap("OpenRadar");
  Look("radar", {"RadarCard"});
  Tap("CloseRadar");
  Tap("OpenSiteMap");
  app.StepSeconds(2);
  Look("site_map");
  const std::string wide = app.Find<LabelBase>("ScaleText")->Text();
  user.Pinch("MapView", 2);
  app.StepSeconds(1);
  EXPECT_NE(app.Find<LabelBase>("ScaleText")->Text(), wide) << "Spread fingers zoom in on the map";
  Look("site_map_pinched");
  user.Swipe("MapView", Vec2(150, 100));
  Turn(kPortrait);
  Look("site_map_portrait", {"SiteCard"});
  Tap("CloseSiteMap");
  Tap("Back");
  WaitForScene("catalogue");
  app.StepSeconds(1);
  Look("catalogue_again");
  Tap("Downloads");
  Tap("Installés (2)");
  Look("downloads_installed");
  Tap("Close");
  Tap("Settings");
  Look("settings");
  Tap("QualityLow");
  app.StepSeconds(2);
  Look("quality_low");
  Turn(kLandscape);
  Look("settings_landscape", {"SettingsDialog"});
  Tap("English");
  Look("settings_english");
  Tap("French");
  Look("settings_french");
  EXPECT_TRUE(user.Sees("Réglages"));
  Tap("SettingsDialog/Close");
  Tap("SignOut");
  Look("sign_out");
  app.StepSeconds(2);
  Look("signed_out");
  EXPECT_TRUE(user.CanReach("Password"));
  Tap("LanguageChooser");
  Look("language_chooser");
}

}  // namespace
}  // namespace veltora
