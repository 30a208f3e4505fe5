#include <gmock/gmock.h>

#include "engine/text/localization/localization.h"
#include "journeys/quote_journey.h"
#include "maps/gps_map/osm_layer_markers.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_view.h"

namespace veltora {
namespace {

/// A salesperson whose laptop was online once, to fetch and look at everything, and is now without any network.
class OfflineJourney : public QuoteJourney {
 protected:
  void BrowseToPavilion() {
    while (user.CanReach("Up")) Click("Up");
    for (const char* card : {"Places", "Showrooms"}) Click(card);
  }
  void OpenPavilion() {
    BrowseToPavilion();
    Click("Pavilion");
    Click("Open");
    WaitForScene("pavilion");
  }
  /// Online: signs in, downloads the Drive unit and the Pavilion, opens both, and quits.
  void FetchEverything() {
    StartApplication();
    SignIn();
    Click("Close");
    BrowseToDriveUnit();
    Fetch("Download");
    BrowseToPavilion();
    Click("Pavilion");
    Click("Download");
    user.WaitUntil([] { return !VeltorProductDownloader::HasDownloadInProgress(); });
    OpenPavilion();
    GoBack();
    app.Quit();
  }
  /// Starts again with the laptop cut off from every server.
  void StartOffline() {
    publisher.Stop();
    server.Stop();
    StartApplication();
    UseTestDevice().networkReachable = false;
  }
};

TEST_F(OfflineJourney, WhatWasFetchedOpensWithoutAnyServerAndTheQuoteGoesOnceTheMailIsBack) {
  server.certificate.Trust();
  FetchEverything();
  StartOffline();
  // The saved login lets the salesperson in, to the description kept from the last time, with nothing to dismiss.
  WaitForScene("catalogue");
  user.WaitToSee("Welcome, Alex Example");
  user.WaitToSee("To download or update (1)");
  Click("Close");
  user.Screenshot("offline_catalogue");
  EXPECT_THAT(app.log.TakeErrors(), testing::IsEmpty());

  // The Pavilion: its site map, which needs no tiles nor routes from outside, and a panorama.
  OpenPavilion();
  Click("OpenSiteMap");
  app.StepSeconds(1);
  EXPECT_EQ(FindAll<UiGpsMapOsmLayerItem>(Search::WithInactive).size(), 14u);
  user.Screenshot("offline_site_map");
  Click("CloseSiteMap");
  Click("ToPanoramas");
  Click("OpenGarden");
  const Ref<App360Loader> loader = app.Find<App360Loader>("Panoramas");
  user.WaitUntil([&] { return loader->IsInit() && !loader->IsLoading() && loader->BackView()->Alpha() == 1; });
  user.Screenshot("offline_panorama");
  GoBack();
  Click("Up");
  Click("Up");

  // The Drive unit, configured into the basket; the quote cannot go and says so, in the user's language, and
  // everything stays for another try.
  OpenInstalledDriveUnit();
  RequestQuoteOfConfiguredUnit();
  Fill();
  UseServer("sales@example.com");
  EXPECT_FALSE(Send());
  InFrench([&] {
    EXPECT_TRUE(user.Sees(
        "Le devis n’a pas pu être envoyé : la connexion a échoué, ou le serveur de courrier ne l’a pas accepté."));
    user.Screenshot("offline_quote_failed_fr");
  });
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Send Mail error"));
  EXPECT_EQ(Quantity(), "1");

  // The network comes back mid-run: the same form sends without a restart.
  server.Start();
  UseTestDevice().networkReachable = true;
  ASSERT_TRUE(Send());
  ASSERT_EQ(server.Mails().size(), 1u);
  EXPECT_THAT(server.Mails()[0].body, testing::HasSubstr("Name / Nom : Zoé Müller"));
}

TEST_F(OfflineJourney, ADownloadWithoutANetworkSaysSoAndTheCatalogueTakesAnUpdateOnceThePublisherIsBack) {
  FetchEverything();
  StartOffline();
  WaitForScene("catalogue");
  user.WaitToSee("To download or update (1)");
  Click("Close");
  for (const char* card : {"Learning", "Interface", "Toolkit", "Download"}) Click(card);
  Dismiss("There is no network connection.");
  app.log.TakeErrors();

  publisher.Start();
  UseTestDevice().networkReachable = true;
  Publish(2);
  SignOutAndIn();
  Click("Close");
  EXPECT_TRUE(Catalogue().FindProduct(kDriveUnit)->HasPendingUpdate());
}

}  // namespace
}  // namespace veltora
