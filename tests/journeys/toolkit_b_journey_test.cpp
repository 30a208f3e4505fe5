/*
 * Plays a user through the toolkit's remaining pages and checks what must outlast an action:
 * settings and a downloaded guide after a restart, a saved project on disk, a picture's zoom after
 * a drag. A second group of tests measures layout, comparing the screen boxes of buttons, tabs,
 * cards and tiles over several window shapes and languages. The tests share the fixture's app and
 * user, and look objects up by name. After a change of page, size or language they let frames or
 * time pass before measuring, since the boxes are read from the current layout.
 */
#include <map>

#include "data/variables/variables.h"
#include "engine/render/screen/screen.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/system/url_opener.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/masks.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/layout/layout.h"
#include "journeys/toolkit_journey.h"
#include "support/opened_urls.h"
#include "support/screen_shapes.h"
#include "widgets/animators/camera_animation.h"
#include "widgets/zoom/ui_zoom_rect.h"

namespace veltora {
namespace {

using testing::HasSubstr;

TEST_F(ToolkitJourney, APictureZoomsAndThenStillScrolls) {
  OpenPage("ZoomTab");
  const Ref<UiZoomRect> plan = app.Find<UiZoomRect>("Plan");
  const Vec2 middle = user.Locate("PlanView");
  user.Wheel(middle, -2);
  EXPECT_GT(plan->Zoom(), 0.55f);
  user.Pinch(middle, 1.5f);
  const float zoomed = plan->Zoom();
  EXPECT_GT(zoomed, 0.7f);
  EXPECT_TRUE(app.Find<ScrollView>("PlanView")->IsEnabled());
  // Read after the pinch, so that the comparison below measures the drag alone. The drag must
  // scroll the plan by more than 40 to the left and leave the zoom as it was.
  const Vec3 before = plan->Owner().LocalPosition();
  user.Drag(middle, {-80, 40});
  EXPECT_LT(plan->Owner().LocalPosition().x, before.x - 40);
  EXPECT_FLOAT_EQ(plan->Zoom(), zoomed);
  user.Screenshot("toolkit_zoom");
}

TEST_F(ToolkitJourney, TheTourPlaysToItsEndTwiceAndCanBeScrubbed) {
  OpenPage("TourTab");
  const Ref<CameraAnimation> tour = app.Find<CameraAnimation>("Rig");
  // The first round plays undisturbed and the second is scrubbed on the way. A second round also
  // shows that the tour can start again after it has switched itself off.
  for (int round = 0; round < 2; ++round) {
    Click("Play the tour");
    ASSERT_TRUE(tour->IsEnabled());
    user.WaitToSee("The drive unit, opened up");
    if (round == 1) {
      // Held, the slider takes the tour along; let go, it plays on from there.
      user.Drag("TourScrub", {120, 0});
      EXPECT_GT(app.Find<Slider>("TourScrub")->Value(), 0.5f);
      EXPECT_TRUE(tour->IsEnabled());
    }
    if (round == 0) {
      user.WaitToSee("The pavilion from the garden");
      app.StepSeconds(1);
      user.Screenshot("toolkit_tour");
    }
    user.WaitToSee("Nightfall on the terrace");
    // The animation component disables itself at the end, which is the sign waited for here; the
    // slider, captions and curtain are checked after that.
    user.WaitUntil([&] { return !tour->IsEnabled(); });
    EXPECT_NEAR(app.Find<Slider>("TourScrub")->Value(), 1, 0.05f);
    EXPECT_FALSE(Shows("CaptionNight") || Shows("Curtain"));
    EXPECT_TRUE(user.CanReach("Play the tour"));
  }
}

TEST_F(ToolkitJourney, InterfaceSizeAndUserLevelSurviveARestart) {
  OpenPage("PreferencesTab");
  EXPECT_TRUE(user.Sees("Is this your first time with the toolkit?"));
  // Taken before the size changes, as the base for the factor of 1.2 expected both at once and
  // after the restart.
  const float normal = app.Find<Canvas>("Page")->ScaleFactor();
  Click("Remember");
  Click("Expert");
  EXPECT_TRUE(user.Sees("Hints are hidden: you know your way."));
  Click("ToolkitSizeLarge");
  EXPECT_FLOAT_EQ(app.Find<Canvas>("Page")->ScaleFactor(), normal * 1.2f);
  user.Screenshot("toolkit_preferences");

  Restart();
  // The canvas is looked up anew, and the size must hold before the preferences page has been
  // opened again.
  EXPECT_FLOAT_EQ(app.Find<Canvas>("Page")->ScaleFactor(), normal * 1.2f);
  OpenPage("PreferencesTab");
  EXPECT_FALSE(user.Sees("Is this your first time with the toolkit?"));
  EXPECT_TRUE(user.Sees("Hints are hidden: you know your way."));
}

TEST_F(ToolkitJourney, LikeButtonsSharingARowStandEquallyWideWhateverTheirCaptions) {
  // A tab and the buttons that share a row on its page. The names with a slash are paths, which
  // tell these buttons from others of the same name.
  const std::pair<const char*, std::vector<const char*>> rows[] = {
      {"PreferencesTab", {"Answers/Beginner", "Answers/Expert"}}, {"ControlsTab", {"Faint", "Half", "Full"}}};
  for (const auto& [tab, buttons] : rows) {
    OpenPage(tab);
    for (const char* language : {"en", "fr"}) {
      Localization().SetCurrentLanguage(language);
      for (const Int2& size : {Int2(1366, 768), Int2(2560, 1440), Int2(800, 1280)}) {
        Slot<Screen>().SetSize(size);
        app.StepSeconds(0.5);
        // NOLINTBEGIN(bugprone-unchecked-optional-access): throws if none
        const float first = ScreenBoxOf(*app.Find(buttons.front())).value().width;
        // The first button's width is the measure for the whole row, within one pixel. Each row is
        // measured in two languages at three window sizes, six times in all, because longer
        // captions or a narrow window could pull the widths apart.
        for (const char* button : buttons) {
          EXPECT_NEAR(ScreenBoxOf(*app.Find(button)).value().width, first, 1)
              << button << " in " << language << " at " << size.x << "x" << size.y;
        }
        // NOLINTEND(bugprone-unchecked-optional-access)
      }
    }
  }
}

TEST_F(ToolkitJourney, AnEncryptedProjectIsSavedReplacedReopenedAndDeleted) {
  OpenPage("ProjectsTab");
  const Path file = PersistentFolder() / "ToolkitProjects" / "Kitchen.proj";
  user.Fill("Note", "Oak worktop");
  Click("Save or open");
  user.Fill("ProjectName", "Kitchen");
  Click("SaveProject");
  ASSERT_TRUE(FileExists(file));
  // The note must not be readable in the file as plain text, which is how the encryption shows
  // from outside.
  EXPECT_THAT(ReadFile(file), testing::Not(HasSubstr("Oak")));

  user.Fill("Note", "Marble worktop");
  Click("Lamp");
  Click("Save or open");
  // Typed with its extension this time, the name still leads to the same file as plain Kitchen,
  // hence the question about replacing it.
  user.Fill("ProjectName", "Kitchen.proj");
  Click("SaveProject");
  // Asked in the person's language, with the name as typed.
  user.WaitToSee("The project “Kitchen.proj” already exists. Do you want to replace it with this new project?");
  user.Screenshot("toolkit_projects");
  Click("Yes");

  // Note and lamp are moved away from the saved state, so that what is read after opening must
  // come from the file. The lamp was saved off, this click turns it on, and opening the project
  // has to turn it off again.
  user.Fill("Note", "");
  Click("Lamp");
  Click("Save or open");
  EXPECT_TRUE(app.Find<Toggle>("ProjectRow")->IsOn());  // The project that is open.
  Click("OpenProject");
  EXPECT_EQ(app.Find<InputField>("Note")->Text(), "Marble worktop");
  EXPECT_FALSE(app.Find<Toggle>("Lamp")->IsOn());

  Click("Save or open");
  // The row of the open project starts selected, as checked above, so the first click clears it
  // and the second selects it again for deleting.
  Click("ProjectRow");
  Click("ProjectRow");
  Click("DeleteProjects");
  EXPECT_FALSE(FileExists(file));
  Click("Save or open");
  EXPECT_TRUE(user.Sees("No project saved yet."));
}

TEST_F(ToolkitJourney, AWebDocumentOpensAgainWithItsServerStopped) {
  OpenedUrls opened;
  OpenPage("DocumentsTab");
  // The download has to be finished before the server stops, or there would be no copy to open.
  user.WaitUntil([&] { return !Shows("DocumentProgress"); });
  publisher.Stop();
  Click("Open the guide");
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_THAT(opened.urls[0], HasSubstr("toolkit_guide.html"));
  // The address must not be the server's, which shows that the downloaded copy is opened.
  EXPECT_THAT(opened.urls[0], testing::Not(HasSubstr("127.0.0.1")));

  Restart();
  // The restart calls for the recorder to be put in place again. It keeps what it has recorded, so
  // the next opening makes two addresses.
  opened.Replace();
  OpenPage("DocumentsTab");
  user.WaitUntil([&] { return !Shows("DocumentProgress"); });
  Click("Open the guide");
  ASSERT_EQ(opened.urls.size(), 2);
  EXPECT_THAT(ReadFile(TemporaryFolder() / "toolkit_guide.html"), HasSubstr("Toolkit guide"));
}

TEST_F(ToolkitJourney, AGuideThatNoProgramOpensIsToldInThePersonsLanguage) {
  // An opener that returns false reports failure, which leads to the message on the page and the
  // line in the log checked below.
  ReplaceUrlOpener([](const std::string&) { return false; });  // a machine without a browser
  OpenPage("DocumentsTab");
  user.WaitUntil([&] { return !Shows("DocumentProgress"); });
  Click("Open the guide");
  EXPECT_TRUE(user.Sees("This file or page could not be opened."));
  Localization().SetCurrentLanguage("fr");
  Click("Ouvrir le guide");
  EXPECT_TRUE(user.Sees("Ce fichier ou cette page n’a pas pu être ouvert."));
  user.Screenshot("toolkit_guide_unopened_fr");
  EXPECT_TRUE(app.log.Contains("toolkit_guide.html could not be opened"));
}

TEST_F(ToolkitJourney, TheTabArrowsReachTheFirstAndTheLastPageAndCoverNoTabsText) {
  // What shows of a tab's caption, inside the mask that clips the row.
  const auto seenOf = [&](const SceneObject& tab) {
    // Ref takes an object that is not const, hence the cast; the tab is only read. The climb ends
    // at the nearest object with a RectMask, so the tab must stand inside one.
    Ref<SceneObject> mask(const_cast<SceneObject*>(&tab));
    while (mask && !mask->Get<RectMask>()) mask = mask->Parent();
    return ScreenBoxOf(*tab.FindChild("Caption")).value().Intersection(ScreenBoxOf(*mask).value());
  };
  const auto wholly = [&](const char* tab) {
    // A caption counts as whole when no more than half a pixel of its width is cut off. One 80
    // wide passes with 79.6 showing and fails with 79.
    return seenOf(*app.Find(tab)).width > ScreenBoxOf(*app.Find(tab)->FindChild("Caption")).value().width - 0.5f;
  };
  // It lies clear of the arrows that show.
  const auto expectArrowsClearOfCaptions = [&](int width) {
    for (const Ref<Toggle>& toggle : app.Find("Tabs")->GetAllInChildren<Toggle>()) {
      const SceneObject& tab = toggle->Owner();
      const Rect seen = seenOf(tab);
      // A caption scrolled out of the mask has no overlap left with it, so no arrow can cover its
      // text.
      if (seen.width <= 0 || seen.height <= 0) continue;
      for (const char* arrow : {"MoreLeft", "MoreRight"}) {
        if (!Shows(arrow)) continue;
        EXPECT_FALSE(seen.Overlaps(ScreenBoxOf(*app.Find(arrow)).value()))
            << tab.name << " under " << arrow << " at " << width;
      }
    }
  };
  for (const Int2& size : {Int2(1280, 720), Int2(600, 700)}) {
    Slot<Screen>().SetSize(size);
    app.StepSeconds(0.5);
    EXPECT_TRUE(Shows("MoreRight")) << "Not every tab fits " << size.x;
    // The right arrow disappears at the end of the row, which ends the loop. The limit of 12
    // presses turns an arrow that stays into a failure instead of an endless loop.
    for (int presses = 0; Shows("MoreRight"); ++presses) {
      ASSERT_LT(presses, 12) << size.x;
      expectArrowsClearOfCaptions(size.x);
      Click("MoreRight");
    }
    // The loop ends before checking the last position, where the left arrow can still cover a
    // caption.
    expectArrowsClearOfCaptions(size.x);
    EXPECT_TRUE(wholly("ObjectsTab")) << size.x;
    user.Screenshot(fmt::format("toolkit_tabs_end_{}", size.x));
    Click("ObjectsTab");
    EXPECT_TRUE(Shows("Objects")) << size.x;
    for (int presses = 0; Shows("MoreLeft"); ++presses) {
      ASSERT_LT(presses, 12) << size.x;
      Click("MoreLeft");
    }
    EXPECT_TRUE(wholly("ControlsTab")) << size.x;
    Click("ControlsTab");
    EXPECT_TRUE(Shows("Controls")) << size.x;
  }
}

TEST_F(ToolkitJourney, MenusOpenAndTellWhatWasChosen) {
  OpenPage("MenusTab");
  Click("RadialButton");
  app.StepSeconds(1);
  Click("ToolCamera");
  app.StepSeconds(1);
  EXPECT_TRUE(user.Sees("Camera"));
  Click("More");
  user.Screenshot("toolkit_popup_open");
  Click("Print");
  EXPECT_TRUE(user.Sees("Print"));
  EXPECT_FALSE(Shows("Entries"));
  Click("TileMoon");
  EXPECT_TRUE(user.Sees("The pavilion at night"));
  Click("RadialButton");
  app.StepSeconds(1);
  user.Screenshot("toolkit_menus");
}

TEST_F(ToolkitJourney, EscapeClosesThePopupMenuAndThenLeavesTheToolkit) {
  OpenPage("MenusTab");
  Click("More");
  ASSERT_TRUE(Shows("Entries"));
  user.Press(Key::Escape);
  app.StepSeconds(1);
  // The first Escape is used up by the open menu: the scene must still be the toolkit, or the
  // second press would test nothing.
  ASSERT_EQ(Scenes().Active().Name(), "toolkit");
  EXPECT_FALSE(Shows("Entries"));
  user.Press(Key::Escape);
  // The scene before comes in on its own time.
  EXPECT_TRUE(app.StepUntil([] { return Scenes().Active().Name() != "toolkit"; }));
}

TEST_F(ToolkitJourney, CardsStandInOneColumnAcrossWhereTwoCannotStandSideBySide) {
  // Each name serves twice: with Tab added it finds the toggle that opens the page, and with
  // /View/Rows the object that holds its cards.
  const char* pages[] = {"Controls", "Layouts",     "Panels",   "Scrolling", "Zoom",
                         "Tour",     "Preferences", "Projects", "Documents", "Menus",
                         "Motion",   "Bindings",    "Gestures", "Actions",   "Objects"};
  // Square and nearly square windows count as wide ones, but most leave no room for two cards side by side.
  const ScreenShape shapes[] = {{{720, 1280}, 1},    {{720, 1280}, 1.2f}, {{800, 1280}, 1}, {{1280, 720}, 1},
                                {{1024, 768}, 1.2f}, {{854, 480}, 1},     {{600, 600}, 1},  {{600, 600}, 1.2f},
                                {{700, 600}, 1},     {{700, 600}, 1.2f},  {{600, 700}, 1},  {{800, 800}, 1}};
  // These repeat the padding and spacing of the page's rows and must change together with them,
  // since the expected arrangement is worked out from them.
  constexpr float kPadding = 48, kSpacing = 20;
  InEachLanguageAndShape(
      shapes, [&] { app.Step(); },
      [&](const char* language, const ScreenShape& shape) {
        for (const char* page : pages) {
          // The toggle is set directly instead of clicked, so the test does not depend on the tab
          // being scrolled into reach in a narrow window.
          app.Find<Toggle>(fmt::format("{}Tab", page))->SetIsOn(true);
          app.Step(3);
          const Ref<SceneObject> rows = app.Find(fmt::format("{}/View/Rows", page));
          const float room = rows->Get<Rectangle>()->Size().x - kPadding;
          std::vector<Ref<SceneObject>> cards;
          float narrowest = room;
          for (const Ref<SceneObject>& card : rows->Children()) {
            // Hidden cards take no place, so they must not count towards the narrowest one either.
            if (!card->IsActiveSelf()) continue;
            cards.push_back(card);
            narrowest = std::min(narrowest, AskedSizesOf(*card, kHorizontal).preferred);
          }
          // A window taller than wide gets a column whatever its room. Otherwise two of the
          // narrowest cards and the gap must fit: with a room of 600, cards of 300 need 620 and
          // stand in a column, while cards of 280 need 580 and may stand side by side.
          const bool column = shape.size.x < shape.size.y || 2 * narrowest + kSpacing > room;
          for (const Ref<SceneObject>& card : cards) {
            const Rectangle& place = *card->Get<Rectangle>();
            const LayoutSizes asked = AskedSizesOf(*card, kHorizontal);
            const auto where = [&] {
              return fmt::format("{}/{} at {}x{} and {} in {}", page, card->name, shape.size.x, shape.size.y,
                                 shape.interfaceSize, language);
            };
            // In a column a card that can stretch fills the room, and one that cannot keeps its
            // preferred width; side by side, cards keep their preferred width.
            EXPECT_NEAR(place.Size().x, column && asked.flexible > 0 ? room : asked.preferred, 0.5) << where();
            // The centre of the card's own rectangle plus its local position is its centre as the
            // parent sees it, which must be 0 whatever the card's pivot.
            if (column) EXPECT_NEAR(place.LocalRect().Center().x + place.Owner().LocalPosition().x, 0, 0.5) << where();
          }
        }
      });
}

TEST_F(ToolkitJourney, TheHoneycombStandsInTheMiddleOfItsCardAndIsAsTallAsItsTiles) {
  OpenPage("MenusTab");
  const ScreenShape shapes[] = {{{1280, 720}, 1}, {{720, 1280}, 1}, {{600, 600}, 1.2f}};
  InEachLanguageAndShape(
      shapes, [&] { app.Step(3); },
      [&](const char* language, const ScreenShape& shape) {
        const auto where = [&] { return fmt::format("at {}x{} in {}", shape.size.x, shape.size.y, language); };
        const Ref<SceneObject> honeycomb = app.Find("Honeycomb");
        const Rect card = ScreenBoxOf(*app.Find("TilesCard")).value();
        const Rect comb = ScreenBoxOf(*honeycomb).value();
        // The middle of each row, by its top; the tiles span the grid from top to bottom.
        std::map<int, std::pair<float, float>> rows;
        float tileHeight = 0;
        for (const Ref<SceneObject>& tile : honeycomb->Children()) {
          const Rect box = ScreenBoxOf(*tile).value();
          tileHeight = box.height;
          // The rounded top edge is the key, so tiles at nearly the same height fall into one row.
          // The first tile sets the span and later ones widen it: tiles from 100 to 200 and from
          // 210 to 310 give 100 to 310, with the middle at 205.
          const auto row = rows.try_emplace(RoundToInt(box.y), box.x, box.Max().x).first;
          row->second = {std::min(row->second.first, box.x), std::max(row->second.second, box.Max().x)};
        }
        ASSERT_EQ(rows.size(), 2u) << where();
        EXPECT_NEAR(rows.begin()->first, comb.y, 1) << where();
        // The map is sorted by top edge, so its last entry is the lowest row; adding a tile's
        // height gives the bottom of the grid. This takes the tiles to be equally tall, as the
        // height comes from the last one visited.
        EXPECT_NEAR(rows.rbegin()->first + tileHeight, comb.Max().y, 1) << where();
        for (const auto& [top, span] : rows) {
          EXPECT_NEAR((span.first + span.second) / 2, card.Center().x, 3) << "the row at " << top << " " << where();
        }
      });
}

TEST_F(ToolkitJourney, PagesFitLandscapeAndPortrait) {
  for (const auto& [size, suffix] : {std::pair{Int2(1280, 720), "landscape"}, {Int2(800, 1280), "portrait"}}) {
    Slot<Screen>().SetSize(size);
    for (const char* tab : {"ZoomTab", "TourTab", "PreferencesTab", "ProjectsTab", "DocumentsTab", "MenusTab"}) {
      OpenPage(tab);
      app.StepSeconds(0.5);
      // Cutting the three letters of Tab off the name gives the page for the picture: ZoomTab in
      // the wide window becomes toolkit_Zoom_landscape.
      user.Screenshot(fmt::format("toolkit_{}_{}", std::string(tab).substr(0, std::string(tab).size() - 3), suffix));
    }
  }
}

}  // namespace
}  // namespace veltora
