#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/render/lighting/quality.h"
#include "engine/render/screen/screen.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/graphics/graphic.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "journeys/catalogue_journey.h"
#include "shell/catalogue/views/download_manager.h"
#include "support/screen_shapes.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/lists/ui_list_adapter.h"

namespace veltora {
namespace {

/// Every size in the download manager is written in the units of the catalogue's size helper, "2.11 Mo".
void ExpectSizesWrittenAs(const TestApp& app, const std::string& pattern) {
  const auto rows = app.Find("DownloadManager")->GetAllInChildren<VeltorProductSettingsDialogItem>();
  ASSERT_FALSE(rows.empty());
  for (const Ref<VeltorProductSettingsDialogItem>& row : rows) {
    EXPECT_THAT(row->sizeText->Text(), testing::MatchesRegex(pattern)) << row->Title();
  }
}

TEST_F(CatalogueJourney, LeadsFromTheSplashToAProductAndBack) {
  StartApplication();
  SignIn("guess");
  user.WaitToSee("Wrong user name or password");
  Click("OK");
  user.Screenshot("login");
  SignIn();
  // Nobody is told that the catalogue is empty while it loads.
  user.WaitUntil([&] {
    EXPECT_FALSE(user.Sees("There is nothing here yet."));
    return user.Sees("To download or update (3)");
  });
  user.WaitToSee("Welcome, Alex Example");
  user.WaitUntil([&] { return !user.Sees("..."); });
  app.StepSeconds(1);
  user.Screenshot("download_manager");
  ExpectSizesWrittenAs(app, "[0-9]+([.,][0-9]+)? [KMG]?o");
  ExpectToastsBetweenVeilAndCard(*app.Find("DownloadManager/Dialog"), *app.Find("DownloadManager/Dialog/Card"));
  Click("Close");
  ExpectToastsClearOf(CatalogueControls());
  user.Screenshot("catalogue");
  BrowseToDriveUnit();
  EXPECT_TRUE(user.Sees("MACHINES  /\u00a0\u00a0") && user.Sees("DRIVES"));

  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if missing
  const auto size = FileSize(SamplePublisher::Site() / "ID_0007/drive_unit.bundle").value();
  publisher.SetFault(kDriveUnitFiles, {.stallAfter = static_cast<std::ptrdiff_t>(size / 2), .method = "GET"});
  Click("Drive unit");
  EXPECT_FALSE(user.CanReach("Open"));
  user.WaitUntil([&] { return user.Sees(" Mo"); });
  user.Screenshot("product_dialog");
  Click("Download");
  // The toast hides itself after a few seconds, which a slow download may outlast.
  user.WaitToSee("Downloading Drive unit");
  user.WaitUntil([&] { return std::abs(app.Find<Image>("Missing")->FillAmount() - 0.5f) < 0.05f; });
  ExpectToastsClearOf(CatalogueControls());
  user.Screenshot("downloading");
  Click("Drive unit");
  Dismiss("is being downloaded");
  publisher.ClearFaults();
  user.WaitUntil([&] { return !Shows("Missing"); });

  Choose("Open");
  WaitForScene("drive_unit");
  // The way back says what it does in words, as the way in did.
  user.WaitUntil([&] { return user.CanReach("Back"); });
  user.Click("Back");
  user.WaitToSee("Loading…");
  WaitForScene("catalogue");
  user.WaitToSee("Drive unit");
  // The level's heading may come a frame after its rows.
  user.WaitToSee("DRIVES");
  Click("Up");
  Click("Up");
  EXPECT_TRUE(user.Sees("Places"));
  EXPECT_FALSE(user.CanReach("Up"));
}

/// The sign-in form holds the sample's account, which Enter sends.
void SignsInWithTheSampleAccount(TestApp& app, TestUser& user) {
  EXPECT_EQ(app.Find<InputFieldBase>("Login")->Text(), "demo");
  EXPECT_EQ(app.Find<InputFieldBase>("Password")->Text(), "veltora");
  user.Press(Key::Enter);
  user.WaitUntil([] { return Scenes().Active().Name() == "catalogue"; });
}

TEST_F(CatalogueJourney, WhoeverTypesAsTheSignInScreenOpensTypesIntoTheFieldThatIsStillToFill) {
  const auto typeAtOnce = [&](const std::string& text) {
    user.WaitUntil([&] { return user.CanReach("Password"); });
    user.Type(text);
  };
  const auto text = [&](const char* field) { return app.Find<InputFieldBase>(field)->Text(); };
  StartApplication();
  typeAtOnce("demo");
  EXPECT_EQ(text("Login"), "demo");
  EXPECT_EQ(text("Password"), "");
  user.Press(Key::Tab);
  user.Type("veltora");
  EXPECT_EQ(text("Password"), "veltora");
  user.Press(Key::Enter);
  WaitForScene("catalogue");
  Click("Close");

  // The login is kept after signing out, and is not typed over.
  Click("SignOut");
  WaitForScene("login");
  typeAtOnce("veltora");
  user.Screenshot("login_after_sign_out");
  SignsInWithTheSampleAccount(app, user);
}

TEST_F(CatalogueJourney, AfterARefusedSignInTheKeyboardIsInTheFieldThatIsStillToFill) {
  const auto text = [&](const char* field) { return app.Find<InputFieldBase>(field)->Text(); };
  const auto refused = [&](const std::string& message, bool byKeyboard) {
    user.WaitToSee(message);
    app.StepSeconds(0.5);
    byKeyboard ? user.Press(Key::Enter) : user.Click("OK");
    user.WaitUntil([&] { return user.CanReach("Password"); });
  };
  StartApplication();
  user.WaitUntil([&] { return user.CanReach("Password"); });
  Click("Sign in");
  refused("Enter your user name and your password.", true);
  user.Type("demo");
  EXPECT_EQ(text("Login"), "demo");
  Click("Sign in");
  refused("Enter your user name and your password.", false);
  user.Type("guess");
  EXPECT_EQ(text("Password"), "guess");
  user.Press(Key::Enter);
  refused("Wrong user name or password.", false);
  user.Screenshot("login_refused");
  // The rejected password is typed over as a whole.
  user.Type("veltora");
  SignsInWithTheSampleAccount(app, user);
}

TEST_F(CatalogueJourney, TheToastsAfterSigningInStandApartInEveryShape) {
  // No two toasts on the screen cover each other, not even while one comes or goes.
  const auto overlapping = [&] {
    const std::vector<Ref<InfoNotifItem>>& toasts = InfoNotifItem::ItemList();
    for (std::size_t first = 0; first < toasts.size(); ++first) {
      for (std::size_t second = first + 1; second < toasts.size(); ++second) {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
        if (ScreenBoxOf(toasts[first]->Owner()).value().Overlaps(ScreenBoxOf(toasts[second]->Owner()).value())) {
          return toasts[first]->Text() + " and " + toasts[second]->Text();
        }
      }
    }
    return std::string();
  };
  StartApplication();
  for (const Int2& size : {Int2(1280, 720), Int2(800, 1280), Int2(600, 700)}) {
    Slot<Screen>().SetSize(size);
    SignIn();
    for (int frame = 0; frame < 240; ++frame) {
      app.Step();
      if (frame == 60) user.Screenshot(fmt::format("toasts_signed_in_{}", size.x));
      const std::string both = overlapping();
      EXPECT_EQ(both, "") << "at " << size.x << " in frame " << frame;
      if (!both.empty()) {
        user.Screenshot(fmt::format("toasts_overlapping_{}", size.x));
        break;
      }
    }
    Click("Close");
    Click("SignOut");
  }
}

TEST_F(CatalogueJourney, TheToastsOfSigningInLeaveThePanelAndTheCardsInViewFreeInEveryShapeAndSize) {
  // Every card and the headings; in a single column only the first card is in view beside the toasts.
  const auto inView = [&] {
    std::vector<Ref<SceneObject>> controls = CatalogueControls();
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const auto left = [](const Ref<SceneObject>& card) { return ScreenBoxOf(*card).value().x; };
    if (std::abs(left(controls[0]) - left(controls[1])) < 1) controls.erase(controls.begin() + 1, controls.end() - 2);
    return controls;
  };
  // On a wide screen the sign-in's panel and the catalogue's cards stand in the middle, and so do the toasts below
  // them, at either size.
  const auto inTheMiddle = [](Int2 size) {
    if (size.x <= size.y) return;
    for (const Ref<InfoNotifItem>& toast : InfoNotifItem::ItemList()) {
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
      EXPECT_NEAR(ScreenBoxOf(toast->Owner()).value().Center().x, size.x / 2.0f, 1);
    }
  };
  StartApplication();
  const Ref<StringVariable> chosen = LoadContent<StringVariable>("@ui/size#chosen");
  for (const char* scale : {"Petite", "Moyenne"}) {
    chosen->SetValue(scale);
    for (const char* language : {"en", "fr"}) {
      ASSERT_TRUE(Localization().SetCurrentLanguage(language));
      for (const Int2& size : {Int2(1280, 720), Int2(720, 1280), Int2(600, 700), Int2(600, 600)}) {
        SCOPED_TRACE(fmt::format("{}x{} in {} at {}", size.x, size.y, language, scale));
        Slot<Screen>().SetSize(size);
        user.WaitUntil([&] { return user.CanReach("Password"); });
        user.Fill("Login", "demo");
        user.Fill("Password", "veltora");
        user.Click("SignIn");
        user.WaitUntil([] { return !InfoNotifItem::ItemList().empty(); });
        ExpectToastsClearOf({app.Find("Panel")});
        inTheMiddle(size);
        Click("Close");
        ExpectToastsClearOf(inView());
        inTheMiddle(size);
        user.Screenshot(fmt::format("toasts_{}x{}_{}_{}", size.x, size.y, language, scale));
        Click("SignOut");
        user.WaitUntil([] { return InfoNotifItem::ItemList().empty(); });
      }
    }
  }
}

TEST_F(CatalogueJourney, WorksWithTheServerStopped) {
  Publish(1);
  Arrive();
  Fetch("Download");
  app.StepSeconds(1);
  user.WaitUntil([] {
    const auto& items = Catalogue().availableVeltorCategoryAndProductList;
    return std::ranges::all_of(items, [](const CatalogueItem& item) {
      return VeltorProductApplicationBehaviour::Instance()->Files().RequestPicture(*item)->HasCache();
    });
  });

  publisher.Stop();
  ArriveAgain();
  Choose("Open");
  WaitForScene("drive_unit");
  EXPECT_TRUE(Shows("Version 1"));
}

TEST_F(CatalogueJourney, MarksUpdatesAndDeletesAProduct) {
  Publish(1);
  Arrive();
  Fetch("Download");
  Choose("Open");
  WaitForScene("drive_unit");
  GoBack();

  // In the same run, so that the old version's bundle is still loaded.
  Publish(2);
  SignOutAndIn();
  // Offered beside the products still to download, as it is no longer current.
  user.WaitToSee("To download or update (3)");
  EXPECT_TRUE(user.Sees("Installed (0)"));
  Click("Close");
  BrowseToDriveUnit();
  EXPECT_TRUE(user.Sees("New version"));
  Fetch("Update");
  EXPECT_FALSE(user.Sees("New version"));
  Choose("Open");
  WaitForScene("drive_unit");
  EXPECT_TRUE(Shows("Version 2"));
  GoBack();

  Click("Downloads");
  Click("Installed (1)");
  Click("DownloadRow");
  Click("Delete");
  user.WaitToSee("Delete Drive unit? To open a deleted product again");
  Click("Keep");
  EXPECT_TRUE(IsInstalled());
  Click("Delete");
  user.WaitToSee("Delete Drive unit?");
  user.Screenshot("delete_question");
  // The question's button that deletes is as red as the manager's own.
  const auto face = [](const SceneObject& button) { return button.Get<Graphic>()->GetColor(); };
  EXPECT_EQ(face(*InfoDialogSingleton::Instance()->buttonLayout->Children().back()),
            face(VeltorProductSettingsDialog::Instance()->btnDelete->Owner()));
  Click("Delete");  // The dialog's, above the manager's own.
  EXPECT_TRUE(user.Sees("Drive unit has been deleted"));
  EXPECT_TRUE(Shows("Missing"));
  ArriveAgain();
  EXPECT_FALSE(IsInstalled());
}

TEST_F(CatalogueJourney, DownloadsWhatIsTickedInTheManager) {
  Publish(1);
  StartApplication();
  SignIn();
  Click("Download");
  EXPECT_TRUE(user.CanReach("Close")) << "Nothing is ticked yet";
  Click("DownloadRow");
  // Enter takes the dialog's main button and leaves the box that was last ticked alone.
  user.Press(Key::Enter);
  user.WaitUntil(IsInstalled);
  Click("Downloads");
  EXPECT_TRUE(user.Sees("To download or update (2)") && user.Sees("Installed (1)"));
}

TEST_F(CatalogueJourney, TheManagersChoicesKeepTheirCaptionsOnOneLineClearOfTheirOutlines) {
  StartApplication();
  SignIn();
  user.WaitToSee("To download or update (3)");
  const ScreenShape shapes[] = {{{800, 600}, 1.2f}, {{1280, 800}, 1.2f}, {{1440, 900}, 1}, {{360, 640}, 1}};
  InEachLanguageAndShape(
      shapes, [&] { app.StepSeconds(0.5); },
      [&](const char* language, const ScreenShape& shape) {
        const std::string where = Where(language, shape);
        for (const char* name : {"ToDownload", "Installed"}) {
          const Ref<SceneObject> choice = app.Find(name);
          const Ref<LabelBase> caption = app.Find<LabelBase>(fmt::format("{}/Caption", name));
          // NOLINTBEGIN(bugprone-unchecked-optional-access): throw if missing
          const Rect outline = ScreenBoxOf(*choice).value();
          const Rect box = ScreenBoxOf(caption->Owner()).value();
          // NOLINTEND(bugprone-unchecked-optional-access)
          const Rect room = caption->GetRectangle().LocalRect();
          const TextLayout& layout = caption->Layout();
          ASSERT_EQ(layout.lines.size(), 1U) << caption->Text() << " " << where;
          EXPECT_TRUE(ShowsWhole(*caption)) << caption->Text() << " " << where;
          const float scale = room.width > 0 ? box.width / room.width : 0;
          const float left = box.x + (layout.lines[0].box.x - room.x) * scale;
          const float right = box.x + (layout.lines[0].box.Max().x - room.x) * scale;
          EXPECT_GE(left - outline.x, 8) << caption->Text() << " " << where;
          EXPECT_GE(outline.Max().x - right, 8) << caption->Text() << " " << where;
        }
      });
}

TEST_F(CatalogueJourney, EscapeClimbsALevelOnceNoDialogIsOpen) {
  Arrive();
  Click("Drive unit");
  ASSERT_TRUE(Shows("ProductDialog/Dialog"));
  user.Press(Key::Escape);
  app.StepSeconds(0.5);
  EXPECT_FALSE(Shows("ProductDialog/Dialog")) << "the product dialog stays open";
  EXPECT_TRUE(user.Sees("DRIVES")) << "the dialog's Escape also climbed a level";

  user.Press(Key::Escape);
  app.StepSeconds(0.5);
  EXPECT_FALSE(user.Sees("DRIVES"));
  EXPECT_TRUE(user.Sees("MACHINES") && user.CanReach("Drives"));
  user.Press(Key::Escape);
  app.StepSeconds(0.5);
  EXPECT_FALSE(Shows("Breadcrumb"));
  EXPECT_TRUE(user.CanReach("Machines") && user.CanReach("Places"));
  user.Press(Key::Escape);
  app.StepSeconds(0.5);
  EXPECT_TRUE(user.CanReach("Machines"));
  EXPECT_EQ(Scenes().Active().Name(), "catalogue");
}

TEST_F(CatalogueJourney, EscapeClimbsALevelThatIsStillFilling) {
  StartApplication();
  SignIn();
  Click("Close");
  // As long as a level of thousands of products: its path, and the arrow on it, come once its last card is made.
  const auto list = app.Find<UiListAdapter>("Items");
  list->delayInstanciate = 30;
  Click("Machines");
  app.StepSeconds(1);
  ASSERT_FALSE(Shows("Breadcrumb"));
  list->delayInstanciate = 0;
  user.Press(Key::Escape);
  app.StepSeconds(1);
  EXPECT_TRUE(user.CanReach("Machines") && user.CanReach("Places"));
  EXPECT_FALSE(user.CanReach("Drives"));
  EXPECT_FALSE(Shows("Breadcrumb"));
}

TEST_F(CatalogueJourney, TheMousesBackButtonGoesBackAsEscapeDoes) {
  Arrive();
  const auto back = [&] {
    user.MouseDown(MouseButton::Back);
    user.MouseUp(MouseButton::Back);
    app.StepSeconds(0.5);
  };
  Click("Drive unit");
  ASSERT_TRUE(Shows("ProductDialog/Dialog"));
  back();
  EXPECT_FALSE(Shows("ProductDialog/Dialog"));
  back();
  EXPECT_TRUE(user.Sees("MACHINES") && user.CanReach("Drives"));
}

// A double click on a category opens it, and its second click, which lands on a card of the level coming in, opens
// nothing more: neither the category below nor a product's dialog.
TEST_F(CatalogueJourney, OnAPhoneTheHeaderAndThePathKeepTheirButtonsAndTextWholeAndApart) {
  StartApplication();
  SignIn();
  Click("Close");
  BrowseToDriveUnit();
  const ScreenShape shapes[] = {{{360, 640}, 1}, {{412, 915}, 1}, {{360, 640}, 1.2f}, {{412, 915}, 1.2f}};
  InEachLanguageAndShape(
      shapes, [&] { app.StepSeconds(0.5); },
      [&](const char* language, const ScreenShape& shape) {
        const std::string where = Where(language, shape);
        const Rect screen{0, 0, static_cast<float>(shape.size.x), static_cast<float>(shape.size.y)};
        // What shows of each row: the buttons of the header, the icon and the words of one, and the path.
        for (const std::vector<const char*>& names : {std::vector{"Logo", "Downloads", "Settings", "SignOut"},
                                                      std::vector{"Downloads/Icon", "Downloads/Caption"},
                                                      std::vector{"Path/Title", "Up", "Ancestors", "Level"}}) {
          std::vector<std::pair<const char*, Rect>> row;
          for (const char* name : names) {
            const Ref<SceneObject> object = app.Find(name);
            // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if missing
            if (object->IsActiveInHierarchy()) row.emplace_back(name, ScreenBoxOf(*object).value());
          }
          for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i].second.Intersection(screen), row[i].second) << row[i].first << " " << where;
            for (std::size_t j = i + 1; j < row.size(); ++j) {
              EXPECT_FALSE(row[i].second.Overlaps(row[j].second))
                  << row[i].first << " on " << row[j].first << " " << where;
            }
          }
        }
        // Their words run out of no label, though one may end in an ellipsis.
        for (const char* name : {"Downloads/Caption", "Path/Title", "Ancestors", "Level"}) {
          const Ref<LabelBase> label = app.Find<LabelBase>(name);
          if (!label->Owner().IsActiveInHierarchy()) continue;
          const Rect room = label->GetRectangle().LocalRect();
          for (const TextLayout::Line& line : label->Layout().lines) {
            EXPECT_TRUE(line.box.x >= room.x - 1 && line.box.Max().x <= room.Max().x + 1) << name << " " << where;
          }
        }
        EXPECT_TRUE(user.CanReach("Downloads") && user.CanReach("SignOut")) << where;
        user.Screenshot(fmt::format("catalogue_phone_{}x{}_{}_{}", shape.size.x, shape.size.y, language,
                                    shape.interfaceSize == 1 ? "normal" : "large"));
      });
}

TEST_F(CatalogueJourney, ADoubleClickOnACategoryOpensOnlyThatCategory) {
  StartApplication();
  SignIn();
  Click("Close");
  for (const double gap : {0.05, 0.2, 0.32}) {  // Seconds between the clicks; a double click lasts at most 0.4.
    const auto doubleClick = [&](const std::string& card) {
      const Vec2 at = user.Locate(card);
      user.Click(at);
      app.StepSeconds(gap);
      user.Click(at);
      app.StepSeconds(1);
    };
    doubleClick("Machines");
    EXPECT_FALSE(user.Sees("DRIVES")) << "a double click of " << gap << " s opened Drives too";
    EXPECT_TRUE(user.Sees("MACHINES") && user.CanReach("Drives")) << gap;
    doubleClick("Drives");
    EXPECT_FALSE(Shows("ProductDialog/Dialog")) << "a double click of " << gap << " s opened the product";
    EXPECT_TRUE(user.Sees("DRIVES") && user.CanReach("Drive unit")) << gap;
    Click("Up");
    Click("Up");
  }
  // Once the level has settled, one click opens a card.
  Click("Machines");
  EXPECT_TRUE(user.CanReach("Drives"));
}

TEST_F(CatalogueJourney, AQualityChangePassesThroughItsSceneAndBackSkipsIt) {
  Publish(1);
  Arrive();
  Fetch("Download");
  Click("Settings");
  Click("Fast");
  Click("Close");
  Click("Drive unit");
  user.Click("Open");
  WaitForScene("QualityChangeScene");
  WaitForScene("drive_unit");
  EXPECT_EQ(Slot<Quality>().Level(), 0);
  GoBack();
  user.WaitToSee("DRIVES");
}

// A view that a product opens as a scene of its own (the Drive unit step by step, the Pavilion by night) keeps the
// pictures chosen for the product: a slow machine set to Fast is not put back to the finer default there.
TEST_F(CatalogueJourney, TheQualityChosenHoldsInEveryViewOfAProduct) {
  struct View {
    std::vector<std::string> levels;
    std::string product, scene, button, view;
  };
  const View views[] = {
      {{"Machines", "Drives"}, "Drive unit", "drive_unit", "Step by step", "drive_unit_steps"},
      {{"Places", "Showrooms"}, "Pavilion", "pavilion", "Night", "pavilion_night"},
  };
  for (const auto& [levels, product, scene, button, view] : views) {
    StartApplication();
    user.WaitUntil([&] { return user.CanReach("Password") || user.CanReach("Close"); });
    if (user.CanReach("Password")) SignIn();
    Click("Close");
    Click("Settings");
    Click("Fast");
    Click("Close");
    for (const std::string& level : levels) Click(level);
    OpenProduct(product, scene);
    EXPECT_EQ(Slot<Quality>().Level(), 0) << scene;
    Click(button);
    WaitForScene(view);
    app.StepSeconds(1);
    EXPECT_EQ(Slot<Quality>().Level(), 0) << view;
  }
}

TEST_F(CatalogueJourney, ADownloadUnderWaySaysSoInTheLanguageChosenMeanwhile) {
  Publish(1);
  Arrive();
  publisher.SetFault(kDriveUnitFiles, {.stall = true, .method = "GET"});
  Choose("Download");
  user.WaitToSee("Downloading Drive unit");
  Click("Settings");
  Click("Français");
  Click("Fermer");
  EXPECT_TRUE(user.Sees("Téléchargement : Motoréducteur"));
  EXPECT_FALSE(user.Sees("Downloading Drive unit"));
  publisher.ClearFaults();
  user.WaitUntil([] { return !VeltorProductDownloader::HasDownloadInProgress(); });
  EXPECT_TRUE(IsInstalled());
}

TEST_F(CatalogueJourney, SpeaksFrenchInAPortraitWindow) {
  StartApplication();
  Slot<Screen>().SetSize({800, 1280});
  SignIn();
  Click("Close");
  Click("Settings");
  Click("Français");
  user.Screenshot("settings_portrait");
  Click("Fermer");
  EXPECT_TRUE(user.Sees("Lieux"));
  ExpectToastsClearOf(CatalogueControls());
  user.Screenshot("catalogue_portrait");
  Click("Lieux");
  EXPECT_TRUE(user.Sees("LIEUX"));

  // The smallest window that is allowed keeps the text legible, and the dialogs fit it.
  Slot<Screen>().SetSize({600, 700});
  Click("Downloads");
  EXPECT_GE(app.Find<Canvas>("Screen")->ScaleFactor() * 14, 10);
  EXPECT_TRUE(user.CanReach("Fermer"));
  user.WaitUntil([&] { return !user.Sees("..."); });
  ExpectSizesWrittenAs(app, "[0-9]+([.,][0-9]+)? [KMG]?o");
  user.Screenshot("downloads_small");
  Click("Fermer");
  user.Screenshot("catalogue_small");
}

}  // namespace
}  // namespace veltora
