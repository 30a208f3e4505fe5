/*
 * Checks menus that show one page at a time, tiles that flip to choose a page, and a selector that
 * switches child pages behind a cover. A menu and its shared string variable drive each other:
 * showing a page writes its name, and writing a name shows that page in each menu bound to the
 * variable. Tiles go through the menu, so a click travels from tile to menu to variable. Fades and
 * flips take time, so page names are often read at once but visibility only after stepping.
 */
#include <gmock/gmock.h>

#include "engine/ui/canvas/canvas_group.h"
#include "support/test_user.h"
#include "widgets/menus/menu_tile_item.h"
#include "widgets/menus/page_menus.h"

namespace veltora {
namespace {

using testing::ElementsAre;

class PageMenuTest : public testing::Test {
 protected:
  // Builds a menu with Maps, Notes and Full at indexes 0, 1 and 2, where Full is the page that
  // goes without the background. The tiles lie 200 apart and are 100 wide, so a click on one
  // cannot hit the other. Can be called again once the old Screen is destroyed, since it looks the
  // menu up afresh.
  void Load() {
    app.Load(R"({"assets": {"page": {"type": "StringVariable"}}, "objects": [
      {"name": "Screen", "components": {"Canvas": {}}, "children": [
        {"name": "Back", "components": {"CanvasGroup": {}}},
        {"name": "Maps", "components": {"CanvasGroup": {}}}, {"name": "Notes", "components": {"CanvasGroup": {}}},
        {"name": "Full", "components": {"CanvasGroup": {}}},
        {"name": "Menu", "components": {"VeltoraUiMenu": {"backgroundCanvas": "#Back", "pageList": ["#Maps", "#Notes", "#Full"],
          "excludeBackgroundList": "#Full", "currentPageSyncVariable": "@#page"}}},
        {"name": "TileA", "components": {"Rectangle": {"pin": "UpperLeft", "size": [100, 100], "at": [0, 0]}, "Image": {},
          "MenuTileItem": {"target": ".", "frontFace": "./FrontA", "backFace": "./BackA", "pageWidgetName": "Maps", "widgetMenu": "#Menu"}},
         "children": [{"name": "FrontA"}, {"name": "BackA", "active": false}]},
        {"name": "TileB", "components": {"Rectangle": {"pin": "UpperLeft", "size": [100, 100], "at": [200, 0]}, "Image": {},
          "MenuTileItem": {"target": ".", "pageWidgetName": "Notes", "widgetMenu": "#Menu"}}}]}]})");
    app.Step();
    menu = app.Find<VeltoraUiMenu>("Menu");
    // Added after the first frame, so backgrounds holds what the test causes and nothing from the
    // start.
    menu->onWidgetsVisibilityChange.Add(menu.Get(), [this](bool shown) { backgrounds.push_back(shown); });
  }
  bool Shows(std::string_view page) { return app.Find(page)->IsActiveSelf(); }

  TestApp app;
  // Must stay declared after app, which its initialiser uses.
  TestUser user{app};
  Ref<VeltoraUiMenu> menu;
  // Each value told by onWidgetsVisibilityChange, in order: true when the background comes, false
  // when it goes.
  std::vector<bool> backgrounds;
};

TEST_F(PageMenuTest, PagesFollowTheSharedNameAndStepWithOrWithoutLooping) {
  Load();
  menu->ShowNext(false);
  app.StepSeconds(0.5);
  EXPECT_EQ(menu->currentPageSyncVariable->Value(), "Maps");
  EXPECT_TRUE(Shows("Maps") && Shows("Back"));
  menu->currentPageSyncVariable->SetValue("Notes");
  app.StepSeconds(0.5);
  EXPECT_TRUE(Shows("Notes") && !Shows("Maps"));
  menu->ShowNext(false);
  // Already at the last page, so without looping this step changes nothing.
  menu->ShowNext(false);
  EXPECT_EQ(menu->CurrentPage(), "Full");
  menu->ShowNext(true);
  EXPECT_EQ(menu->CurrentPage(), "Maps");
  menu->ShowPrevious(true);
  EXPECT_EQ(menu->CurrentPage(), "Full");
  // Maps brings the background and Notes keeps it without a second call; Full drops it, the loop
  // to Maps brings it back, and the step back to Full drops it again. That makes four calls for
  // five page changes.
  EXPECT_THAT(backgrounds, ElementsAre(true, false, true, false));
  menu->ToggleCurrentPage("Full");
  EXPECT_EQ(menu->currentPageSyncVariable->Value(), "");
  // No page is shown at this point, so the unknown name logs an error and leaves the menu with
  // none.
  menu->currentPageSyncVariable->SetValue("Nowhere");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("[VeltoraUiMenu] page not found : Nowhere"));
  EXPECT_EQ(menu->CurrentPage(), "");
}

// The handler calls ShowPage from inside the menu's own Hide, so the inner request lands before
// the outer one has returned. The page, the variable and the background must all agree with the
// inner request afterwards, not be cleared by the rest of Hide.
TEST_F(PageMenuTest, APageShownOrHiddenByABackgroundHandlerIsWhatTheMenuEndsWith) {
  Load();
  bool fallBack = true;
  menu->onWidgetsVisibilityChange.Add(menu.Get(), [&](bool shown) {
    if (!shown && fallBack) menu->ShowPage("Maps");
  });
  menu->ShowPage("Notes");
  menu->Hide();
  app.StepSeconds(0.5);
  EXPECT_EQ(menu->CurrentPage(), "Maps");
  EXPECT_EQ(menu->currentPageSyncVariable->Value(), "Maps");
  EXPECT_TRUE(Shows("Maps") && Shows("Back") && !Shows("Notes"));

  // While Maps is still the page, asking for it again changes nothing, and the page without background comes.
  menu->ShowPage("Full");
  app.StepSeconds(0.5);
  EXPECT_EQ(menu->CurrentPage(), "Full");
  EXPECT_TRUE(Shows("Full") && !Shows("Maps") && !Shows("Back"));
  EXPECT_FALSE(menu->BackgroundState());

  // The handler holds this flag by reference, so from here on hiding meets no fallback and the
  // menu can end empty.
  fallBack = false;
  menu->Hide();
  app.StepSeconds(0.5);
  EXPECT_EQ(menu->CurrentPage(), "");
  EXPECT_FALSE(Shows("Maps") || Shows("Back"));
}

TEST_F(PageMenuTest, AnUnknownSharedNameKeepsTheShownPageAndTheEndsHoldWithoutLooping) {
  Load();
  menu->ShowPage("Maps");
  menu->ShowPrevious(false);
  EXPECT_EQ(menu->CurrentPageId(), 0);
  // The variable is not put back when the name is unknown: it keeps Nowhere while the menu stays
  // on Maps, until the next page change writes a valid name.
  menu->currentPageSyncVariable->SetValue("Nowhere");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("[VeltoraUiMenu] page not found : Nowhere"));
  EXPECT_EQ(menu->CurrentPage(), "Maps");
  EXPECT_EQ(menu->currentPageSyncVariable->Value(), "Nowhere");
  // An index beyond the end is clamped: 7 becomes 2, the last page.
  menu->SetCurrentPageId(7);
  EXPECT_EQ(menu->CurrentPage(), "Full");
  menu->ShowNext(false);
  EXPECT_EQ(menu->CurrentPage(), "Full");
  EXPECT_EQ(menu->currentPageSyncVariable->Value(), "Full");
  // The page has to survive the menu being switched off and on, and so does its lack of a
  // background.
  menu->SetEnabled(false);
  menu->SetEnabled(true);
  app.StepSeconds(0.5);
  EXPECT_EQ(menu->CurrentPage(), "Full");
  EXPECT_TRUE(Shows("Full") && !Shows("Back"));
}

// Both menus have a child called Notes, so the lists use paths relative to each menu. Only Left
// has Maps.
TEST(PageMenusTest, MenusSharingTheNameShowItTogetherAndATogglePutsItBack) {
  TestApp app;
  app.Load(R"({"assets": {"page": {"type": "StringVariable"}}, "objects": [
    {"name": "Left", "components": {"VeltoraUiMenu": {"pageList": ["./Maps", "./Notes"], "currentPageSyncVariable": "@#page"}},
     "children": [{"name": "Maps", "components": {"CanvasGroup": {}}}, {"name": "Notes", "components": {"CanvasGroup": {}}}]},
    {"name": "Right", "components": {"VeltoraUiMenu": {"pageList": ["./Notes"], "currentPageSyncVariable": "@#page"}},
     "children": [{"name": "Notes", "components": {"CanvasGroup": {}}}]}]})");
  app.Step();
  const Ref<VeltoraUiMenu> left = app.Find<VeltoraUiMenu>("Left"), right = app.Find<VeltoraUiMenu>("Right");
  left->currentPageSyncVariable->SetValue("Notes");
  EXPECT_EQ(left->CurrentPage(), "Notes");
  EXPECT_EQ(right->CurrentPage(), "Notes");
  left->ToggleCurrentPage("Notes");
  EXPECT_EQ(left->currentPageSyncVariable->Value(), "");
  EXPECT_EQ(right->CurrentPage(), "");
  // Nothing is shown now, so the same toggle that cleared the name writes it again, and both menus
  // follow.
  left->ToggleCurrentPage("Notes");
  EXPECT_EQ(left->CurrentPage(), "Notes");
  EXPECT_EQ(right->CurrentPage(), "Notes");
  // Left can show Maps, but Right gets the same name through the variable, logs the error and
  // keeps the page it had.
  left->ShowPage("Maps");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("[VeltoraUiMenu] page not found : Maps"));
  EXPECT_EQ(right->CurrentPage(), "Notes");
}

TEST(PageMenusTest, AMenuWithoutPagesIgnoresStepsAndIndexesAndStepsBackFromNothingToTheFirst) {
  TestApp app;
  app.Load(R"([{"name": "Empty", "components": {"VeltoraUiMenu": {}}},
    {"name": "Menu", "components": {"VeltoraUiMenu": {"pageList": ["./Maps", "./Notes"]}},
     "children": [{"name": "Maps", "components": {"CanvasGroup": {}}}, {"name": "Notes", "components": {"CanvasGroup": {}}}]}])");
  app.Step();
  const Ref<VeltoraUiMenu> empty = app.Find<VeltoraUiMenu>("Empty");
  for (const bool loop : {false, true}) {
    empty->ShowNext(loop);
    empty->ShowPrevious(loop);
  }
  empty->SetCurrentPageId(3);
  // With no pages, -1 stands for no page, and an index of 3 is not clamped to 0.
  EXPECT_EQ(empty->CurrentPageId(), -1);
  EXPECT_EQ(empty->CurrentPage(), "");

  const Ref<VeltoraUiMenu> menu = app.Find<VeltoraUiMenu>("Menu");
  menu->ShowPrevious(false);
  EXPECT_EQ(menu->CurrentPage(), "Maps");
  menu->Hide();
  // Looping does not wrap from no page to the last one, Notes; the step ends at index 0.
  menu->ShowPrevious(true);
  EXPECT_EQ(menu->CurrentPage(), "Maps") << "From no page, one back is still the first";
  menu->SetCurrentPageId(-4);
  EXPECT_EQ(menu->CurrentPage(), "Maps");
}

TEST(PageMenusTest, BothBackgroundsStartHiddenAndComeAndGoTogetherInAQuarterOfASecond) {
  TestApp app;
  app.Load(
      R"([{"name": "Back", "components": {"CanvasGroup": {}}}, {"name": "Shade", "components": {"CanvasGroup": {}}},
    {"name": "Maps", "components": {"CanvasGroup": {}}},
    {"name": "Menu", "components": {"VeltoraUiMenu": {"backgroundCanvas": "#Back", "globalBackCanvas": "#Shade",
      "pageList": ["#Maps"]}}}])");
  app.Step();
  // Writes + or - for active and then the alpha, for each of the three objects. Comparing the text
  // demands exact ends: an alpha of 0.99 would not print as 1.
  const auto state = [&] {
    std::string shown;
    for (const char* name : {"Back", "Shade", "Maps"}) {
      shown += fmt::format("{}{} ", app.Find(name)->IsActiveSelf() ? "+" : "-", app.Find<CanvasGroup>(name)->Alpha());
    }
    return shown;
  };
  EXPECT_EQ(state(), "-0 -0 -0 ");
  const Ref<VeltoraUiMenu> menu = app.Find<VeltoraUiMenu>("Menu");
  menu->ShowPage("Maps");
  app.StepSeconds(0.2);
  // After 0.2 seconds the fade is still short of its end; by 0.3 it must be exactly there.
  EXPECT_TRUE(app.Find<CanvasGroup>("Shade")->Alpha() < 1 && app.Find<CanvasGroup>("Maps")->Alpha() < 1);
  app.StepSeconds(0.1);
  EXPECT_EQ(state(), "+1 +1 +1 ");
  menu->Hide();
  app.StepSeconds(0.3);
  EXPECT_EQ(state(), "-0 -0 -0 ");
}

TEST_F(PageMenuTest, TilesFlipOneAtATimeAndShowTheirPage) {
  Load();
  user.Click("TileA");
  app.StepSeconds(0.1);
  // The flip is about half done after 0.1 seconds, so the tile stands near 90 of its 180 degrees.
  EXPECT_NEAR(ToEuler(app.Find("TileA")->LocalRotation()).y, 90, 10);
  app.StepSeconds(0.3);
  EXPECT_TRUE(Shows("TileA/BackA") && !Shows("TileA/FrontA"));
  EXPECT_EQ(menu->CurrentPage(), "Maps");
  user.Click("TileB");
  app.StepSeconds(0.5);
  EXPECT_FALSE(app.Find<MenuTileItem>("TileA")->State());
  EXPECT_EQ(menu->CurrentPage(), "Notes");
  // Clicking the tile that is on turns it off and hides its page, leaving the menu with none.
  user.Click("TileB");
  EXPECT_EQ(menu->CurrentPage(), "");
}

// Normally a tile coming on puts the others off. A disabled tile is left out of that, keeps its
// state and tells its listeners nothing, so for a while two tiles are on.
TEST_F(PageMenuTest, ADisabledTileIsLeftAsItIsWhenAnotherComesOn) {
  Load();
  std::vector<bool> heard;
  const Ref<MenuTileItem> a = app.Find<MenuTileItem>("TileA");
  a->onEventChange.Add(a.Get(), [&](bool on) { heard.push_back(on); });
  a->SetOn();
  a->SetEnabled(false);
  app.Find<MenuTileItem>("TileB")->SetOn();
  EXPECT_TRUE(a->State());
  EXPECT_THAT(heard, ElementsAre(true));
  a->SetEnabled(true);
  // TileB is already on, so it goes off first in order to come on anew and reach TileA this time.
  app.Find<MenuTileItem>("TileB")->SetOff();
  app.Find<MenuTileItem>("TileB")->SetOn();
  EXPECT_FALSE(a->State()) << "Enabled again, it is one of the tiles again";
  EXPECT_THAT(heard, ElementsAre(true, false));
}

TEST_F(PageMenuTest, ATileTurnedBackInMidFlipTurnsFromWhereItIs) {
  Load();
  const Ref<MenuTileItem> tile = app.Find<MenuTileItem>("TileA");
  tile->SetOn();
  app.StepSeconds(0.1);
  // The angle is measured rather than assumed, since the frame on which it is read decides how far
  // the eased turn has come.
  const float partWay = ToEuler(app.Find("TileA")->LocalRotation()).y;
  ASSERT_GT(partWay, 30);
  ASSERT_LT(partWay, 150);
  tile->SetOff();
  app.StepSeconds(0.1);
  // As far through the turn back as the turn had come: from the angle it had, not from the end it was going to.
  EXPECT_NEAR(ToEuler(app.Find("TileA")->LocalRotation()).y, partWay * (1 - partWay / 180), 1);
  app.StepSeconds(0.2);
  EXPECT_NEAR(ToEuler(app.Find("TileA")->LocalRotation()).y, 0, 0.01);
  EXPECT_TRUE(Shows("TileA/FrontA") && !Shows("TileA/BackA"));
}

// The faces change places at the half turn, when the tile is seen edge on: at 0.05 seconds the
// front still shows, at 0.15 the back does.
TEST_F(PageMenuTest, TheOldFaceShowsForHalfTheFlipAndTheActiveTileComesBackWithItsScene) {
  Load();
  user.Click("TileA");
  app.StepSeconds(0.05);
  EXPECT_TRUE(Shows("TileA/FrontA") && !Shows("TileA/BackA"));
  app.StepSeconds(0.1);
  EXPECT_TRUE(Shows("TileA/BackA") && !Shows("TileA/FrontA"));
  // Three quarters through, eased: 180 x 0.84 degrees.
  EXPECT_NEAR(Angle(app.Find("TileA")->LocalRotation(), FromEuler({0, 151.9f, 0})), 0, 4);

  user.Click("TileB");
  app.StepSeconds(0.5);
  // Takes the tiles and the menu away at once. The second Load builds new ones, so the active tile
  // has to be remembered outside the objects themselves.
  app.Find("Screen")->DestroyNow();
  Load();
  EXPECT_TRUE(app.Find<MenuTileItem>("TileB")->State());
  EXPECT_FALSE(app.Find<MenuTileItem>("TileA")->State());
  EXPECT_EQ(menu->CurrentPage(), "Notes");
  // Puts the tile off again, so that none is left active to come back with another scene.
  user.Click("TileB");
}

TEST(PageSelectorTest, ACoverShownAtTheStartGoesWithASwitchAtOnce) {
  TestApp app;
  app.Load(R"([{"name": "Cover", "components": {"CanvasGroup": {"alpha": 0.3}}},
    {"name": "Pages", "components": {"PageSelector": {"m_Canvas": "#Cover", "hideCanvasOnStart": false}},
     "children": [{"name": "One"}, {"name": "Two"}, {"name": "Three"}]}])");
  app.Step();
  EXPECT_TRUE(app.Find("Cover")->IsActiveSelf());
  EXPECT_EQ(app.Find<CanvasGroup>("Cover")->Alpha(), 1);
  // Positions count from 0, so 2 is Three. No frame is stepped before the checks, so the switch
  // and the hiding of the cover must both happen within the call.
  app.Find<PageSelector>("Pages")->SetPageByPositionNow(2);
  EXPECT_FALSE(app.Find("Cover")->IsActiveSelf());
  EXPECT_EQ(app.Find<CanvasGroup>("Cover")->Alpha(), 0);
  std::string shown;
  for (const char* page : {"One", "Two", "Three"})
    shown += app.Find(std::string("Pages/") + page)->IsActiveSelf() ? "+" : "-";
  EXPECT_EQ(shown, "--+");
}

TEST(PageSelectorTest, SwitchesBehindItsCoverAndWarnsOfUnknownPages) {
  TestApp app;
  app.Load(R"([{"name": "Cover", "components": {"CanvasGroup": {}}},
    {"name": "Pages", "components": {"PageSelector": {"m_Canvas": "#Cover"}}, "children": [{"name": "One"}, {"name": "Two"}, {"name": "Three"}]}])");
  app.Step();
  const Ref<PageSelector> pages = app.Find<PageSelector>("Pages");
  EXPECT_FALSE(app.Find("Cover")->IsActiveSelf());
  pages->SetPageByName("Two");
  app.Step();
  EXPECT_TRUE(app.Find("Cover")->IsActiveSelf());
  // One frame in, the cover is up but the old page is still there; the exchange waits until it is
  // covered.
  EXPECT_TRUE(app.Find("Pages/One")->IsActiveSelf());
  app.StepSeconds(1);
  EXPECT_TRUE(app.Find("Pages/Two")->IsActiveSelf() && !app.Find("Pages/One")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Cover")->IsActiveSelf());
  // Three children give the positions 0 to 2. Unlike the menu's index, one beyond the end is
  // refused with a warning rather than clamped.
  pages->SetPageByPosition(5);
  EXPECT_TRUE(app.log.Contains("[PageSelector] : Pages page out of range : 5"));
  pages->SetPageByNameNow("Nine");
  EXPECT_TRUE(app.log.Contains("[PageSelector] : Pages page not found : Nine"));
  pages->SetPage(app.Find("Cover"));
  pages->SetPageNow(app.Find("Cover"));
  // Both the covered and the immediate call refuse an object that is not a child, each with its
  // own message.
  EXPECT_EQ(app.log.Count("[PageSelector] : Pages page is not a child : Cover"), 2);
  // A refused request must not start a switch: after a full second the cover is still down and Two
  // still shows.
  app.StepSeconds(1);
  EXPECT_FALSE(app.Find("Cover")->IsActiveSelf());
  EXPECT_TRUE(app.Find("Pages/Two")->IsActiveSelf() && !app.Find("Pages/One")->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
