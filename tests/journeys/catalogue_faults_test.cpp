/*
 * These tests run the catalogue against a publisher that can be stopped, made to fail or made to
 * send something else, and check what the person is told, what stays on the disk and whether
 * trying again works. SetFault breaks how an answer travels, while Serve and Answer replace what
 * it says. Many tests publish a version, arrive in the catalogue and fetch the product before they
 * break anything, so that there is something to lose. Signing out and in makes the application ask
 * for the description again. The saved list, the product cache and the log are shared between the
 * steps of a test, so expected errors are often taken from the log before the next step.
 */
#include "engine/scene/application.h"
#include "engine/system/folders.h"
#include "engine/system/preferences.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/graphics/graphic.h"
#include "engine/ui/graphics/image.h"
#include "journeys/catalogue_journey.h"
#include "shell/catalogue/product_files.h"
#include "shell/catalogue/views/download_manager.h"
#include "support/full_disk.h"
#include "support/other_zips.h"
#include "widgets/dialogs/info_dialog.h"

namespace veltora {
namespace {

using testing::HasSubstr;

/// An error of the server, a refusal, half an answer, and a connection that closes before any of its body.
const ServerFault kFaults[] = {{.status = 500}, {.status = 401}, {.cutAfter = 20}, {.cutAfter = 0}};

// The list of installed products as it lies on the disk. Tests compare its text to show that a
// failure wrote nothing, and damage or block it to see how the application copes.
Path SavedList() { return PersistentFolder() / "VeltorProduct/SavedProductList.xml"; }

TEST_F(CatalogueJourney, AFailedLoginLetsNobodyIn) {
  StartApplication();
  for (const ServerFault& fault : kFaults) {
    publisher.SetFault("/login", fault);
    SignIn();
    Dismiss("could not be signed in");
  }
  // Faults are cleared before the server stops, so that the lack of a connection is the one thing
  // wrong.
  publisher.ClearFaults();
  publisher.Stop();
  SignIn();
  Dismiss("could not be signed in");
  publisher.Start();
  // Errors of the refusals above are taken away, so that the wait below is for what the next
  // answer causes.
  app.log.TakeErrors();

  // A page from the service's host, with no answer kept from before to stand in, is judged as it stands: no word.
  publisher.Answer("/login", {.body = "<html>"});
  SignIn();
  user.WaitUntil([&] { return Contains(app.log.TakeErrors(), "Error parsing json"); });
  // That a message does not come can be judged only after it has had time to appear.
  app.StepSeconds(1);
  EXPECT_FALSE(user.Sees("could not be signed in"));
  EXPECT_EQ(Scenes().Active().Name(), "login");

  // The service's own word for a refusal is shown as it stands.
  publisher.Answer("/login", {.body = R"({"error": "This account is closed"})"});
  SignIn();
  Dismiss("This account is closed");
  app.StepSeconds(1);
  EXPECT_EQ(Scenes().Active().Name(), "login");

  // An empty object is enough to be let in: it is read without error and holds no refusal.
  publisher.Answer("/login", {.body = "{}"});
  SignIn();
  WaitForScene("catalogue");
  // The password goes out with the request, but must not be written to the log with it.
  EXPECT_FALSE(app.log.Contains("pwd=veltora"));
}

TEST_F(CatalogueJourney, SettingsThatCannotBeSavedAreToldOfOnce) {
  StartApplication();
  WaitForScene("login");
  // The disk is full only while this call runs, since the FullDisk object ends with it.
  const auto change = [](const char* size) {
    const FullDisk full(0);
    Preferences::SetString("Example", size);
  };
  change("large");
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("The preferences were not saved"));
  user.WaitToSee("Your settings cannot be saved on this computer");
  // The first message has to be gone before the second change, or it could not be told from a new
  // one.
  user.WaitUntil([&] { return !user.Sees("Your settings cannot be saved on this computer"); });
  change("small");
  // The log records each failed save, while the person is told of the first alone.
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("The preferences were not saved"));
  app.StepSeconds(1);
  EXPECT_FALSE(user.Sees("Your settings cannot be saved on this computer"));
}

TEST_F(CatalogueJourney, AStoredAnswerOutlivesAnOutageButNotARefusal) {
  // This sign-in succeeds and leaves behind the stored answer that the rest of the test is about.
  Arrive();
  Click("SignOut");
  // A server that is reached but answers with an error lets nobody in, though an answer is stored.
  // The error does not use that answer up: with the server stopped, the next sign-in gets through.
  publisher.Answer("/login", {.status = 500, .body = "{}"});
  SignIn();
  Dismiss("could not be signed in");
  publisher.Stop();
  SignIn();
  Click("Close");

  publisher.Start();
  Click("SignOut");
  // The body looks like that of an accepted login, so the status alone has to make it a refusal.
  publisher.Answer("/login", {.status = 401, .body = R"({"name": "Example"})"});
  // The stall holds the refusal back until another password has been typed. It must still count
  // against the login that was sent, not against what the field holds when it arrives.
  publisher.SetFault("/login", {.stall = true});
  SignIn();
  user.Fill("Password", "typed meanwhile");
  publisher.ClearFaults();
  Dismiss("could not be signed in");
  // The same outage as before now ends in a refusal, which shows that the stored answer went with
  // the 401.
  publisher.Stop();
  SignIn();
  Dismiss("could not be signed in");
  EXPECT_EQ(Scenes().Active().Name(), "login");
  app.log.TakeErrors();
}

TEST_F(CatalogueJourney, WhoSignsInAfterAnotherIsNotGreetedAsThemNorLetInOfflineWithTheirLogin) {
  StartApplication();
  SignIn();
  user.WaitToSee("Welcome, Alex Example");
  Click("Close");
  Click("SignOut");
  WaitForScene("login");
  // Waiting until the field can be reached lets the sign-in screen settle before the checks for
  // what must not be on it.
  user.WaitUntil([&] { return user.CanReach("Password"); });
  EXPECT_FALSE(user.Sees("Welcome, Alex Example"));
  EXPECT_FALSE(user.Sees("You are signed in.")) << "The sign-in screen says that somebody is signed in";

  // The answer kept for the one who left is theirs alone: their login with another password gets nobody in.
  publisher.Stop();
  SignIn("a guess");
  Dismiss("could not be signed in");
  EXPECT_EQ(Scenes().Active().Name(), "login");
  app.log.TakeErrors();

  publisher.Start();
  SignInAs(SamplePublisher::kSecondLogin, SamplePublisher::kSecondPassword);
  user.WaitToSee("Welcome, Sam Second");
  EXPECT_FALSE(user.Sees("Alex"));
}

TEST_F(CatalogueJourney, ADescriptionThatDoesNotComeIsReportedAndAskedForAgain) {
  StartApplication();
  for (const ServerFault& fault : kFaults) {
    publisher.SetFault("/application.xml", fault);
    SignIn();
    Dismiss("catalogue could not be loaded");
    EXPECT_THAT(app.log.TakeErrors(), HasSubstr("Resource Error"));
    // Signing out brings each round back to the sign-in panel, from which the description is asked
    // for anew.
    Click("SignOut");
  }
  publisher.ClearFaults();
  SignIn();
  user.WaitToSee("Machines");
}

TEST_F(CatalogueJourney, NoFaultOfTheDescriptionLosesAProduct) {
  Publish(1);
  Arrive();
  Fetch("Download");
  // With a description kept from before, these faults leave nothing to dismiss but the dialog that
  // "Close" shuts. A description that arrives but cannot be read is announced, as the next loop
  // expects.
  for (const ServerFault& fault : kFaults) {
    publisher.SetFault("/application.xml", fault);
    SignOutAndIn();
    Click("Close");
    EXPECT_TRUE(IsInstalled());
  }
  publisher.ClearFaults();
  // The last is in an encoding that is not read: its letters would show broken.
  for (const char* garbage : {"", "<Application><Products", "<html/>",
                              "<?xml version=\"1.0\" encoding=\"koi8-r\"?><Application>\xF0</Application>"}) {
    publisher.Serve("/application.xml", garbage);
    SignOutAndIn();
    Dismiss("catalogue could not be loaded");
    app.log.TakeErrors();
    EXPECT_TRUE(Catalogue().FindProduct(kDriveUnit) && IsInstalled()) << "The kept description is shown meanwhile";
    Click("Close");
  }
  // Nor does one replace the description that is kept for the times without a network.
  publisher.Stop();
  // Without a server the application has only the kept description to go by, so opening the
  // product proves that none of the garbage took its place.
  ArriveAgain();
  Choose("Open");
  WaitForScene("drive_unit");
  GoBack();
  publisher.Start();
  // The last garbage is still being served, so a readable description has to be published before
  // the next sign-in.
  Publish(1);
  SignOutAndIn();
  Click("Close");
  EXPECT_TRUE(IsInstalled());
}

TEST_F(CatalogueJourney, AFailedDownloadOrUpdateChangesNothingAndCanBeRetried) {
  // Runs every fault and then a clean retry for one action. The mark is what the product shows
  // until the action succeeds: "Missing" before a first download, "Item/New" before an update.
  const auto failEachWay = [&](const std::string& action, const std::string& mark) {
    for (const ServerFault& fault : kFaults) {
      publisher.SetFault(kDriveUnitFiles, fault);
      // Read anew in each round, so that a fault which altered the list shows up in its own round.
      const std::string before = ReadFile(SavedList());
      Fetch(action);
      Dismiss("The download failed");
      EXPECT_EQ(ReadFile(SavedList()), before);
      EXPECT_TRUE(Shows(mark));
    }
    publisher.ClearFaults();
    Fetch(action);
    EXPECT_FALSE(Shows("Missing") || Shows("Item/New"));
  };
  Publish(1);
  Arrive();
  failEachWay("Download", "Missing");
  Publish(2);
  // The application has to read the description again to learn that version 2 exists.
  ArriveAgain();
  failEachWay("Update", "Item/New");
  EXPECT_THAT(ReadFile(SavedList()), HasSubstr(R"(version="2")"));
}

TEST_F(CatalogueJourney, ABundleDamagedOnItsWayIsRefusedAndTheInstalledOneStays) {
  Publish(1);
  Arrive();
  Fetch("Download");
  Publish(2);
  const std::string scene = "drive_unit.scene.json";
  const std::string whole = MakeZip({{scene, R"([{"name": "Version 2", "template": "@hide_loading"}])"}});
  std::string garbled = whole;
  // In a zip an entry's name stands ahead of its data, so the byte changed here lies past the
  // name, which stays readable. Combining it with a value other than zero is sure to change it.
  garbled.at(whole.find(scene) + scene.size() + 4) ^= 0x55;
  // Garbled inside, and cut short while announcing the length it was cut to.
  for (const std::string& damaged : {garbled, whole.substr(0, whole.size() / 2)}) {
    FetchRefusedUpdate(damaged, "A file of this product arrived damaged.");
  }
  // Exactly one refusal for each damaged bundle, so neither was let through or fetched and refused
  // again.
  EXPECT_EQ(app.log.Count("A downloaded bundle is refused"), 2);
  OpenAndSee("Version 1");
  GoBack();

  // The address keeps its double slash, as it is also the one by which the bundle's cache entry is
  // looked up.
  publisher.Serve("/ID_0007//drive_unit.bundle", whole);
  Fetch("Update");
  EXPECT_FALSE(Shows("Item/New"));
}

TEST_F(CatalogueJourney, ABundleZippedOnADesktopInstallsAndOneSealedWithAPasswordIsRefusedSayingSo) {
  Publish(1);
  Arrive();
  Fetch("Download");
  Publish(2);
  // Zipped with the product's folder round it, and the Mac's records of each file.
  const std::string scene = "drive_unit/drive_unit.scene.json";
  // The Mac's record begins with a zero byte, so its length is given: without it the string would
  // end before its first byte.
  const std::string zipped =
      MakeZip({{scene, R"([{"name": "Version 2", "template": "@hide_loading"}])"},
               {"__MACOSX/drive_unit/._drive_unit.scene.json", std::string("\x00\x05\x16\x07", 4)},
               {"drive_unit/.DS_Store", "Bud1"}});
  // Encryption is tried first and an unread compression method next. Both are refused in the same
  // words to the person, while the log names the cause.
  FetchRefusedUpdate(AsOtherToolsWrite(zipped, scene, {.encrypted = true}),
                     "This product was packed in a way that cannot be read: its publisher has to pack it again.");
  // How to pack it is the publisher's to read, in the log; the person reads why in their language.
  EXPECT_GT(app.log.Count("\"drive_unit/drive_unit.scene.json\" is encrypted; pack it without a password"), 0);
  // The steps stand one by one here because the language and the network change between opening
  // the product and pressing its button.
  publisher.Serve("/ID_0007//drive_unit.bundle", AsOtherToolsWrite(zipped, scene, {.method = 9}));
  SignOutAndIn();
  Click("Close");
  BrowseToDriveUnit();
  Click("Drive unit");
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  // On a machine whose only network is its own, which serves the bundle, the refusal is not blamed on the network.
  UseTestDevice().networkReachable = false;
  Click("Mettre à jour");
  user.WaitUntil([] { return !VeltorProductDownloader::HasDownloadInProgress(); });
  Dismiss(
      "Ce produit a été compressé d’une façon qui ne peut pas être lue : son éditeur doit le compresser à nouveau.");
  UseTestDevice().networkReachable = true;
  EXPECT_GT(app.log.Count("is compressed with deflate64, which is not read"), 0);
  ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
  // After both refusals the version installed at the start must still open.
  OpenAndSee("Version 1");
  GoBack();

  // The same zip without encryption installs, so the folder round the product and the Mac's
  // records were not what stood in the way.
  publisher.Serve("/ID_0007//drive_unit.bundle", zipped);
  Fetch("Update");
  EXPECT_FALSE(Shows("Item/New"));
  OpenAndSee("Version 2");
}

TEST_F(CatalogueJourney, APageSentInPlaceOfAPictureLeavesTheKeptPictureShown) {
  const std::string url = publisher.Url("/ID_0007/drive_unit.jpg");
  // Gives an empty string while the picture is not in the cache, so that waiting for text means
  // waiting for the download.
  const auto keptPicture = [&] {
    const Path file =
        VeltorProductApplicationBehaviour::Instance()->applicationProductCache->GetCacheEntryFilePath(url, "ID_0007");
    return FileExists(file) ? ReadFile(file) : std::string();
  };
  Arrive();
  user.WaitUntil([&] { return !keptPicture().empty(); });
  const std::string kept = keptPicture();

  // What the sign-in page of a hotel's network sends for every address.
  publisher.Serve("/ID_0007/drive_unit.jpg", "<html><body>Accept our terms to go on</body></html>");
  // Requests made so far are taken away, so the wait below can end only with a new request for the
  // picture.
  publisher.TakeRequestLines();
  SignOutAndIn();
  Click("Close");
  BrowseToDriveUnit();
  user.WaitUntil([&] { return std::ranges::count(publisher.TakeRequestLines(), "GET /ID_0007/drive_unit.jpg") > 0; });
  // A picture must be on show again before the cache is judged. Cards that have no place for a
  // picture are passed over.
  user.WaitUntil([] {
    return std::ranges::all_of(FindAll<VeltorProductItemBehaviour>(),
                               [](const auto& card) { return !card->rawImage || card->rawImage->MainTexture(); });
  });
  // Compared inside EXPECT_TRUE, a difference does not fill the output with the picture's bytes.
  EXPECT_TRUE(keptPicture() == kept);
}

TEST_F(CatalogueJourney, TheSignInPageOfAHotelsNetworkInPlaceOfTheCatalogueOrAProductSaysToSignInToThatNetwork) {
  // The true description and bundle are read first, to be put back once the page has stood in for
  // each.
  const std::string description = ReadFile(SamplePublisher::Site() / "application.xml");
  const std::string bundle = ReadFile(SamplePublisher::Site() / "ID_0007/drive_unit.bundle");
  // The page comes as a successful answer, so the application has to tell from what it holds that
  // it is not what was asked for.
  const ServerAnswer page{.body = "<!DOCTYPE html><html><body>Accept our terms to go on</body></html>",
                          .headers = {{"Content-Type", "text/html; charset=utf-8"}}};
  publisher.Answer("/application.xml", page);
  StartApplication();
  SignIn();
  Dismiss("sign in to the network, then try again");
  app.log.TakeErrors();
  publisher.Serve("/application.xml", description);
  SignOutAndIn();
  Click("Close");
  BrowseToDriveUnit();

  publisher.Answer("/ID_0007//drive_unit.bundle", page);
  Fetch("Download");
  Dismiss("sign in to the network, then try again");
  EXPECT_FALSE(IsInstalled());
  publisher.Serve("/ID_0007//drive_unit.bundle", bundle);
  Fetch("Download");
  EXPECT_TRUE(IsInstalled());

  // Where no answer kept from before stands in for it, as for a password not yet accepted here.
  publisher.Answer("/login", page);
  Click("SignOut");
  // A password not used before has no kept answer, so the page itself has to be judged.
  SignIn("typed anew");
  Dismiss("sign in to the network, then try again");
  app.log.TakeErrors();
}

TEST_F(CatalogueJourney, AnInstalledBundleThatCannotBeOpenedIsReported) {
  Publish(1);
  Arrive();
  Fetch("Download");
  const auto cache = VeltorProductApplicationBehaviour::Instance()->applicationProductCache;
  // The file is spoilt after the download was accepted. It still exists, so the product can be
  // chosen, and the damage comes out on opening.
  WriteFile(cache->GetCacheEntryFilePath(publisher.Url("/ID_0007//drive_unit.bundle"), "ID_0007"), "PK damaged");
  Choose("Open");
  Dismiss("files are missing or damaged");
  EXPECT_EQ(Scenes().Active().Name(), "catalogue");
}

TEST_F(CatalogueJourney, AProductWhoseBundleHoldsNoSceneOfItsNameIsReported) {
  Publish(1);
  // The zip is sound and downloads without complaint; only its scene's name, "drive_unit_v2" where
  // "drive_unit" is looked for, makes the opening fail.
  publisher.Serve("/ID_0007//drive_unit.bundle", MakeZip({{"drive_unit_v2.scene.json", R"([{"name": "Elsewhere"}])"}}));
  Arrive();
  Fetch("Download");
  Choose("Open");
  Dismiss("files are missing or damaged");
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("hold no scene \"drive_unit\""));
  EXPECT_EQ(Scenes().Active().Name(), "catalogue");
}

TEST_F(CatalogueJourney, AProductSceneThatWouldStayBehindTheLoadingPanelOrCannotBeReadIsReported) {
  Publish(1);
  publisher.Serve("/ID_0007//drive_unit.bundle", MakeZip({{"drive_unit.scene.json", R"([{"name": "Model"}])"}}));
  Arrive();
  Fetch("Download");
  const auto cache = VeltorProductApplicationBehaviour::Instance()->applicationProductCache;
  const Path bundle = cache->GetCacheEntryFilePath(publisher.Url("/ID_0007//drive_unit.bundle"), "ID_0007");
  // The first scene can be read but does not use the template that hides the loading panel. The
  // second uses it but ends before its brackets close, so the error has to name the file.
  const std::pair<std::string, std::string> scenes[] = {
      {R"([{"name": "Model"}])", "never takes the loading panel away"},
      {R"([{"name": "Model", "template": "@hide_loading")", "drive_unit.scene.json"}};
  for (const auto& [scene, error] : scenes) {
    // Written straight into the cache, each scene is tried without another download.
    WriteFile(bundle, MakeZip({{"drive_unit.scene.json", scene}}));
    Choose("Open");
    Dismiss("files are missing or damaged");
    EXPECT_THAT(app.log.TakeErrors(), HasSubstr(error));
    EXPECT_EQ(Scenes().Active().Name(), "catalogue");
  }
}

TEST_F(CatalogueJourney, ADownloadThatCannotBeRecordedFailsAndCanBeRetried) {
  Publish(1);
  Arrive();
  RemoveFile(SavedList());
  // A folder of the list's name makes saving the list fail while the download itself can succeed.
  CreateFolder(SavedList());
  const auto downloader = VeltorProductApplicationBehaviour::Instance()->UpdateVeltorProduct(kDriveUnit);
  Dismiss("The download failed");
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("cannot be saved"));
  EXPECT_TRUE(downloader->HasError());
  EXPECT_FALSE(IsInstalled());
  // The list in memory must not claim a product that the list on the disk could not record.
  EXPECT_TRUE(Catalogue().savedProductList.empty());

  // This removes a folder only if it is empty, so it would also fail had something been written
  // inside.
  std::filesystem::remove(SavedList());
  Fetch("Download");
  EXPECT_TRUE(IsInstalled());
  EXPECT_THAT(ReadFile(SavedList()), HasSubstr("drive_unit.bundle"));
}

TEST_F(CatalogueJourney, AListOfInstalledProductsThatCannotBeReadIsSetAsideAndTheCatalogueGoesOn) {
  Publish(1);
  Arrive();
  Fetch("Download");
  const std::string saved = ReadFile(SavedList());
  // Half of the text leaves the XML without its closing tags.
  const std::string cut = saved.substr(0, saved.size() / 2);
  WriteFile(SavedList(), cut);
  ArriveAgain();
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("SavedProductList.xml.damaged"));
  // The damaged list is kept under its new name to the last byte, and Path(...) makes the copy
  // that the ending is added to.
  EXPECT_EQ(ReadFile(Path(SavedList()) += ".damaged"), cut);
  // What is installed is known from the list, so the product counts as missing until it is fetched
  // again.
  EXPECT_FALSE(IsInstalled());
  Fetch("Download");
  EXPECT_TRUE(IsInstalled());
  EXPECT_THAT(ReadFile(SavedList()), HasSubstr("drive_unit.bundle"));
}

TEST_F(CatalogueJourney, SigningOutLeavesNoPasswordInThePanelNorALoginThatTheNextStartWouldSignInWith) {
  Arrive();
  Click("SignOut");
  // Pressed with nothing typed, the button asks for both entries, which it would not do had
  // signing out left them filled.
  Click("Sign in");
  Dismiss("Enter your user name and your password");
  StartApplication();
  WaitForScene("login");
  // Two seconds leave time for an automatic sign-in to happen, if a login had been kept.
  app.StepSeconds(2);
  EXPECT_EQ(Scenes().Active().Name(), "login") << "Whoever signed out is signed in again by the next start";
  EXPECT_EQ(app.Find<InputFieldBase>("Password")->Text(), "");
  SignIn();
  WaitForScene("catalogue");
}

TEST_F(CatalogueJourney, ProgressStopsAtOneAndAnAbandonedDownloadFailsLeavingNothingBehind) {
  // A HEAD request announces 10 bytes, but the download brings 100,000 and stalls after 50,000.
  // Unlimited, progress would read 50,000 / 10 = 5,000; it has to stop at 1.
  publisher.Handle("/ID_0007//drive_unit.bundle", [](const ReceivedRequest& request) {
    return ServerAnswer{.body = std::string(request.method == "HEAD" ? 10 : 100'000, 'x')};
  });
  publisher.SetFault(kDriveUnitFiles, {.stallAfter = 50'000, .method = "GET"});
  Arrive();
  Choose("Download");
  const auto catalogue = VeltorProductApplicationBehaviour::Instance();
  // Asked for again while it runs, the product gives its running download: the count below stays
  // at 1.
  const auto downloader = catalogue->UpdateVeltorProduct(kDriveUnit);
  user.WaitUntil([&] { return downloader->Progress() > 0; });
  EXPECT_EQ(downloader->Progress(), 1);
  EXPECT_EQ(VeltorProductDownloader::CurrentDownloadNumber(), 1);
  EXPECT_FALSE(downloader->HasError()) << "Nothing has failed yet";

  // Disabling the catalogue abandons the download, which must then end as done and failed, not
  // stay in progress for good.
  catalogue->SetEnabled(false);
  app.StepSeconds(1);
  EXPECT_TRUE(downloader->IsDone() && downloader->HasError());
  EXPECT_FALSE(VeltorProductDownloader::HasDownloadInProgress() || catalogue->IsUpdating(kDriveUnit));
  EXPECT_FALSE(user.Sees("Downloading"));
  EXPECT_FALSE(IsInstalled());
}

TEST_F(CatalogueJourney, SigningOutOrQuittingDuringADownloadSaysFirstThatItStops) {
  // Only GET stalls, so requests for a file's size are still answered and the download stays under
  // way.
  publisher.SetFault(kDriveUnitFiles, {.stall = true, .method = "GET"});
  Arrive();
  Choose("Download");
  user.WaitUntil(VeltorProductDownloader::HasDownloadInProgress);

  Click("SignOut");
  user.WaitToSee("Signing out stops them");
  Click("Stay signed in");
  EXPECT_EQ(Scenes().Active().Name(), "catalogue");
  EXPECT_TRUE(VeltorProductDownloader::HasDownloadInProgress());

  // Quitting now loses the downloads, which the button that quits shows in red.
  const auto quitButtonColour = [] {
    return ToHtml(InfoDialogSingleton::Instance()->buttonLayout->Children().back()->Get<Graphic>()->GetColor());
  };
  Click("Settings");
  Click("Quit");
  user.WaitToSee("Close the application now?");
  EXPECT_TRUE(user.Sees("Products being downloaded: 1. Quitting stops them"));
  EXPECT_EQ(quitButtonColour(), "#B91C1CFF");
  Click("Cancel");
  EXPECT_FALSE(App().IsQuitRequested());
  Click("Close");

  // Closing the window asks the same, once however often the person clicks; in French as well, its button that keeps
  // the program open cannot be read as going on with quitting.
  Localization().SetCurrentLanguage("fr");
  app.Step();
  // Closing is put off while a download runs. The second call comes before any frame has passed,
  // as a quick second click would, and must not add a question of its own.
  EXPECT_FALSE(App().MayClose());
  EXPECT_FALSE(App().MayClose());
  user.WaitToSee("Quitter les arrête");
  EXPECT_EQ(quitButtonColour(), "#B91C1CFF");
  EXPECT_FALSE(user.Sees("Continuer"));
  Click("Annuler");
  EXPECT_FALSE(App().IsQuitRequested());
  EXPECT_FALSE(user.Sees("Quitter les arrête")) << "One question for the two clicks";
  Localization().SetCurrentLanguage("en");
  app.Step();

  Click("SignOut");
  Click("Sign out");
  WaitForScene("login");
  EXPECT_FALSE(VeltorProductDownloader::HasDownloadInProgress());
  // With no download left to lose, the window may close without a question.
  EXPECT_TRUE(App().MayClose());
  publisher.ClearFaults();
}

TEST_F(CatalogueJourney, OnlyFilesOnTheDiskMakeAProductInstalledAndLoggingOutTwiceKeepsIt) {
  Publish(1);
  Arrive();
  Fetch("Download");
  const auto catalogue = VeltorProductApplicationBehaviour::Instance();
  const CatalogueProduct product = Catalogue().FindProduct(kDriveUnit);
  EXPECT_TRUE(catalogue->IsAllAssetInCacheForProduct(*product));
  // One missing file is enough for the product to count as incomplete, although the saved list
  // still names it.
  RemoveFile(catalogue->applicationProductCache->GetCacheEntryFilePath(publisher.Url("/ID_0007//drive_unit.bundle"),
                                                                       "ID_0007"));
  EXPECT_FALSE(catalogue->IsAllAssetInCacheForProduct(*product));

  catalogue->Logout();
  // The second call finds nobody signed in, and must not write an empty list over the saved one.
  catalogue->Logout();
  EXPECT_THAT(ReadFile(SavedList()), HasSubstr("drive_unit.bundle"));
}

TEST_F(CatalogueJourney, AProductThatIsWithdrawnIsPurged) {
  Publish(1);
  Arrive();
  Fetch("Download");
  publisher.Serve("/application.xml", R"(<Application><Products id="7" visible="false"/></Application>)");
  SignOutAndIn();
  // The list is also empty before it has been read, so it must be loaded as well before its
  // emptiness means anything.
  user.WaitUntil([] { return Catalogue().savedListIsLoaded && Catalogue().savedProductList.empty(); });
  EXPECT_FALSE(
      VeltorProductApplicationBehaviour::Instance()->applicationProductCache->HasCacheEntriesForTag("ID_0007"));
  EXPECT_TRUE(user.Sees("There is nothing here yet"));
}

TEST_F(CatalogueJourney, ALaunchCopiesOnlyWhatItSafelyCan) {
  publisher.Serve("/ID_0007/docs/notice.txt", "Notice");
  publisher.Serve("/ID_0007/docs/a b é+.txt", "Odd");
  publisher.Serve("/ID_0007/docs/..%2f..%2fx.txt", "Literal");
  publisher.Serve("/ID_0007/targets/db.xml", "Targets");
  // In an address "%25" stands for a percent sign, so "..%252f" fetches the served file whose name
  // holds "..%2f". Undone once more it would become "../" and lead out of the folder, which is why
  // the copy keeps the name as written.
  Publish(1, R"(<Assets path="docs/notice.txt" type="Data"/><Assets path="targets/db.xml" type="AR_Bundle"/>)"
             R"(<Assets path="docs/a b é+.txt" type="Data"/><Assets path="docs/..%252f..%252fx.txt" type="Data"/>)");
  Arrive();
  Fetch("Download");
  Choose("Open");
  WaitForScene("drive_unit");
  const Path notice = TemporaryFolder() / "VeltorProduct/Data/notice.txt";
  EXPECT_EQ(VeltoraProductAssetLoader::GetAssetPath("notice.txt"), notice.string());
  EXPECT_EQ(ReadFile(notice), "Notice");
  // Names with spaces, accents and signs are kept as they are, escapes and all, inside the folder.
  EXPECT_EQ(ReadFile(notice.parent_path() / "a b é+.txt"), "Odd");
  EXPECT_EQ(ReadFile(notice.parent_path() / "..%252f..%252fx.txt"), "Literal");
  // The type decides where a file goes: "AR_Bundle" into ARData, "Data" into VeltorProduct/Data.
  EXPECT_EQ(ReadFile(TemporaryFolder() / "ARData/db.xml"), "Targets");
  GoBack();

  const auto catalogue = VeltorProductApplicationBehaviour::Instance();
  const CatalogueProduct product = Catalogue().FindProduct(kDriveUnit);
  // Cleared so that any entry found after the loop must have come from a copy that should have
  // failed.
  VeltoraProductAssetLoader::CurrentAssetDict().clear();
  // The folder is not empty, so a file cannot simply replace it: "taken" passes as a name and
  // fails at the copy.
  CreateFolder(notice.parent_path() / "taken/by a folder");
  // The names are an empty one after the slash, the folder itself, its parent, one with a
  // backslash, one that a folder holds, and one of 4,000 letters, longer than file systems allow.
  for (const std::string& path :
       std::vector<std::string>{"docs/", "docs/.", "docs/..", "..\\escape", "taken", std::string(4000, 'n')}) {
    product->assetsList.at(0).path = path;
    // Each path gets a cache entry first, so that a copy cannot fail merely for want of a source.
    catalogue->applicationProductCache->GetCacheEntry(publisher.Url("/ID_0007/" + path), "ID_0007")->WriteCache("x");
    EXPECT_FALSE(catalogue->CopyProductAsset(*product, 0)) << path.substr(0, 20);
    const std::string errors = app.log.TakeErrors();
    EXPECT_NE(errors, "") << path.substr(0, 20);
    // Only the name of one file, of a length that a file's name may have, gets as far as the copy.
    if (path != "taken") EXPECT_THAT(errors, HasSubstr("Refused the product file name")) << path.substr(0, 20);
  }
  EXPECT_TRUE(VeltoraProductAssetLoader::CurrentAssetDict().empty());

  // Nothing is in the cache for this path, so the launch has to stop before the scene is loaded.
  product->assetsList.at(0).path = "never downloaded";
  Choose("Open");
  Dismiss("files are missing");
  EXPECT_EQ(Scenes().Active().Name(), "catalogue");
}

TEST_F(CatalogueJourney, AProductOfBundlesAloneCopiesNothingAndOpenedTwiceHoldsItsBundleOnce) {
  Publish(1);
  Arrive();
  Fetch("Download");
  const std::string bundle =
      VeltorProductApplicationBehaviour::Instance()->applicationProductCache->GetCacheEntryFilePath(
          publisher.Url("/ID_0007//drive_unit.bundle"), "ID_0007");
  for (int opening = 0; opening < 2; ++opening) {
    // An entry as an earlier product would leave it. The launch has to clear it even though this
    // product has no file of its own to copy.
    VeltoraProductAssetLoader::CurrentAssetDict()["earlier.txt"] = (TemporaryFolder() / "earlier.txt").string();
    Choose("Open");
    WaitForScene("drive_unit");
    EXPECT_TRUE(VeltoraProductAssetLoader::CurrentAssetDict().empty()) << opening;
    // The second opening must not list the bundle twice, nor leave it out as one already seen.
    EXPECT_EQ(VeltorProductAssetBundles::GetLoadedAssetsBundle(), std::vector<std::string>{bundle}) << opening;
    GoBack();
  }
}

// A file named as French writes it travels so: escaped in its address, found by the server under its own name, known
// to the cache after a restart, and given to the product under that name.
TEST_F(CatalogueJourney, AProductFileNamedWithATypographicApostropheIsFetchedKeptAndFound) {
  const std::string name = "Vue_d’en_haut.txt";
  publisher.Serve("/ID_0007/docs/" + name, "Vue d’en haut");
  Publish(1, R"(<Assets path="docs/)" + name + R"(" type="Data"/>)");
  Arrive();
  Fetch("Download");
  ASSERT_TRUE(IsInstalled());
  const std::vector<ReceivedRequest> requests = publisher.Requests();
  // The target is compared as it was sent: the apostrophe is three bytes in UTF-8, E2 80 99, each
  // escaped by itself.
  EXPECT_TRUE(std::ranges::any_of(requests, [](const ReceivedRequest& request) {
    return request.method == "GET" && request.target == "/ID_0007/docs/Vue_d%E2%80%99en_haut.txt";
  }));

  ArriveAgain();
  EXPECT_TRUE(IsInstalled()) << "the cache lost the file";
  Choose("Open");
  WaitForScene("drive_unit");
  const std::optional<std::string> copy = VeltoraProductAssetLoader::GetAssetPath(name);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(ReadFile(*copy), "Vue d’en haut");
  EXPECT_EQ(Path(*copy).filename().string(), name);
}

TEST_F(CatalogueJourney, SizesGoBeyondFourGigabytes) {
  Arrive();
  const CatalogueProduct product = Catalogue().FindProduct(kDriveUnit);
  // The application works the size out by itself; waiting for that first keeps it from overwriting
  // the values set by hand below.
  user.WaitUntil([&] { return product->runtimeInfoReady; });
  product->runtimeInfoReady = false;
  Click("Drive unit");
  EXPECT_TRUE(user.Sees("Working out the size"));
  // 5 × 2^30 is 5,368,709,120 bytes, more than 32 bits can hold: cut to them it would read as 1
  // GB. The shift is made on a 64-bit number for the same reason, and the size is set before the
  // flag that lets it be shown.
  product->downloadSize = std::int64_t{5} << 30;
  product->runtimeInfoReady = true;
  user.WaitToSee("5 Go");
  Click("Close");
  Click("Downloads");
  EXPECT_TRUE(user.Sees("5 Go"));
}

TEST_F(CatalogueJourney, WithoutTheServerTheSizeOfADownloadIsUnknownRatherThanNothing) {
  Arrive();
  publisher.Stop();
  // Started without a server, the application reaches the catalogue on the login and description
  // kept from the arrival above.
  StartApplication();
  WaitForScene("catalogue");
  // The download manager opens by itself, its rows saying that the size is not available.
  user.WaitUntil([&] {
    const auto rows = app.Find("DownloadManager")->GetAllInChildren<VeltorProductSettingsDialogItem>();
    // A list without rows would satisfy all_of at once, so at least one row is required.
    return !rows.empty() && std::ranges::all_of(rows, [](const auto& row) { return row->sizeText->Text() == "NA"; });
  });
  EXPECT_FALSE(user.Sees("0 o"));
  app.log.TakeErrors();
}

}  // namespace
}  // namespace veltora
