/*
 * Drives a popup menu through small scenes in a test app. A scene holds an entry template, a
 * control with the menu on it and a separate list object; the menu is opened by a click or
 * directly through the component. Opening fills the list with one entry for each info and fades it
 * in, while closing fades it out, empties it and makes it inactive. Checks of a finished state
 * therefore come after a step of a few tenths of a second. Reports of onChange are gathered in
 * order, so that an extra or a missing one fails a test.
 */
#include "widgets/menus/popup_menu.h"

#include <gmock/gmock.h>

#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/graphics/image.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// A control in the upper left corner whose list shows `infos` as labelled entries in a column, and one frame run.
void LoadTextMenu(TestApp& app, std::string_view infos) {
  app.Write("entry.template.json",
            R"({"name": "Entry", "components": {"LayoutElement": {"size": [200, 40]}, "Image": {},
    "uiPopupMenuItem": {"text": "./Text"}}, "children": [{"name": "Text", "components": {"Label": {}}}]})");
  // The text passes through fmt, so each literal brace is doubled and the one plain {} takes
  // `infos`, which has to be a whole JSON array.
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "More", "components": {{"Rectangle": {{"pin": "UpperLeft", "size": [80, 40], "at": [10, -10]}}, "Image": {{}},
      "uiPopupMenu": {{"itemPrefab": "@entry", "itemsCanvasParent": "#List", "infos": {}}}}}}},
    {{"name": "List", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [200, 120]}}, "CanvasGroup": {{}},
                                    "ColumnGroup": {{}}}}}}]}}])",
                       infos));
  app.Step();
}

TEST(PopupMenuTest, OpensItsEntriesRunsTheChosenOneAndClosesAgain) {
  std::vector<bool> changes;  // Outlives the app, whose end closes the menu once more.
  TestApp app;
  TestUser user{app};
  LoadTextMenu(app, R"([{"btnText": "Copy"}, {"btnText": "Paste"}])");
  const auto menu = app.Find<uiPopupMenu>("More");
  int pasted = 0;
  menu->onChange.Add(menu.Get(), [&](bool open) { changes.push_back(open); });
  // Tied to the second info, so it has to run for Child(1) of the list and for no other entry.
  menu->infos[1].action.Add(menu.Get(), [&] { ++pasted; });
  EXPECT_FALSE(app.Find("List")->IsActiveSelf());
  user.Click("More");
  app.StepSeconds(0.3);
  EXPECT_TRUE(user.Sees("Paste"));
  user.Click(Ref<SceneObject>(&app.Find("List")->Child(1)));
  app.StepSeconds(0.3);
  EXPECT_EQ(pasted, 1);
  EXPECT_FALSE(app.Find("List")->IsActiveSelf());
  // Closing leaves no entries behind, so the next opening has to build them anew from the infos.
  EXPECT_EQ(app.Find("List")->ChildCount(), 0);
  user.Click("More");
  app.StepSeconds(0.3);
  menu->SetEnabled(false);
  // Two openings and two closings, each reported once: the first closing comes from choosing an
  // entry, the second from disabling the menu.
  EXPECT_THAT(changes, ElementsAre(true, false, true, false));

  // An entry clicked while the list is still fading in is chosen all the same.
  menu->SetEnabled(true);
  user.Click("More");
  // Guards the case: with the fade already past half, the click would no longer test an entry that
  // is barely visible.
  ASSERT_LT(app.Find<CanvasGroup>("List")->Alpha(), 0.5f);
  user.Click(Ref<SceneObject>(&app.Find("List")->Child(1)));
  EXPECT_EQ(pasted, 2);
}

// Five entries of 40 make a column of 200 in a frame of 80. That leaves 120 to scroll, so a
// position of 0.25 can be told from both ends.
TEST(PopupMenuTest, EachOpeningPutsTheListsScrollBackWhereItIsToStart) {
  TestApp app;
  app.Write("entry.template.json",
            R"({"name": "Entry", "components": {"LayoutElement": {"size": [200, 40]}, "Image": {},
    "uiPopupMenuItem": {}}})");
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "More", "components": {"Rectangle": {"pin": "UpperLeft", "size": [80, 40], "at": [10, -10]}, "Image": {},
      "uiPopupMenu": {"itemPrefab": "@entry", "itemsCanvasParent": "#List", "scrollRect": "#Frame",
        "resetScrollVector": [0, 0.25], "infos": [{}, {}, {}, {}, {}]}}},
    {"name": "Frame", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [200, 80]}, "ScrollView": {"content": "#List",
      "horizontal": false, "movementType": "Clamped"}}, "children": [
      {"name": "List", "components": {"Rectangle": {"pin": "UpperCenter", "size": [200, 200]}, "CanvasGroup": {},
                                      "ColumnGroup": {}}}]}]}])");
  app.Step();
  const auto menu = app.Find<uiPopupMenu>("More");
  const Ref<ScrollView> scroll = app.Find<ScrollView>("Frame");
  for (int opening = 0; opening < 2; ++opening) {
    menu->SetOpen(true);
    app.StepSeconds(0.3);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 1e-3f) << opening;
    // Moved away before closing, so that the second pass reads 0.25 only if opening sets it again,
    // not because it was left there.
    scroll->SetVerticalNormalizedPosition(1);
    menu->SetOpen(false);
    app.StepSeconds(0.3);
  }
}

TEST(PopupMenuTest, MovingTheSelectionAwayClosesTheListFiveFramesLater) {
  TestApp app;
  TestUser user{app};
  LoadTextMenu(app, R"([{"btnText": "Copy"}])");
  const auto menu = app.Find<uiPopupMenu>("More");
  user.Click("More");
  app.StepSeconds(0.3);
  // The click has to leave the control selected, or there would be no selection to move away.
  ASSERT_EQ(Selection().Selected(), app.Find("More"));
  Selection().Select(nullptr);
  // The two steps bracket the delay: the menu is still open after four frames and closed after
  // six.
  app.Step(4);
  EXPECT_TRUE(menu->Open());
  app.Step(2);
  EXPECT_FALSE(menu->Open());
  app.StepSeconds(0.3);
  EXPECT_FALSE(app.Find("List")->IsActiveSelf());
}

TEST(PopupMenuTest, ReopenedWhileClosingItKeepsItsEntriesAndAnEntryWithoutSpriteTakesItsTint) {
  std::vector<bool> changes;  // Outlives the app, whose end closes the menu once more.
  TestApp app;
  app.Write("entry.template.json",
            R"({"name": "Entry", "components": {"Image": {"color": "#FF0000"}, "uiPopupMenuItem": {"image": "."}}})");
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "More", "components": {"Rectangle": {}, "Image": {},
      "uiPopupMenu": {"itemPrefab": "@entry", "itemsCanvasParent": "#List", "infos": [{"btnText": "Copy", "SpriteColor": "#00FF0080"}]}}},
    {"name": "List", "components": {"Rectangle": {}, "CanvasGroup": {}}}]}])");
  app.Step();
  const auto menu = app.Find<uiPopupMenu>("More");
  menu->onChange.Add(menu.Get(), [&](bool open) { changes.push_back(open); });
  menu->SetOpen(true);
  app.StepSeconds(0.2);
  // Kept to compare identity later: an entry destroyed and built again would differ from it, even
  // if it looked the same.
  const Ref<SceneObject> entry(&app.Find("List")->Child(0));
  // The last byte, 80 in hexadecimal, is 128, so the alpha is 128 / 255 or about 0.5. The tint
  // replaces the template's red instead of mixing with it.
  EXPECT_EQ(entry->Get<Image>()->GetColor(), Color(0, 1, 0, 128 / 255.f));
  EXPECT_FALSE(entry->Get<Image>()->GetSprite());
  menu->SetOpen(false);
  // Two frames are too few for the fade to end, so the menu is reopened while the list still holds
  // its entry.
  app.Step(2);
  menu->SetOpen(true);
  app.StepSeconds(0.3);
  EXPECT_EQ(app.Find("List")->ChildCount(), 1);
  EXPECT_EQ(Ref<SceneObject>(&app.Find("List")->Child(0)), entry);
  EXPECT_EQ(app.Find<CanvasGroup>("List")->Alpha(), 1);
  // The closing that was cut short goes unreported, so a listener can hear true twice in a row.
  EXPECT_THAT(changes, ElementsAre(true, true));
}

TEST(PopupMenuTest, ATemplateWithoutAnEntryStopsTheOpeningAndAnUnopenedMenuStillReportsItsClosing) {
  std::vector<bool> changes;  // Outlives the app, whose end closes the menu once more.
  TestApp app;
  app.Write("bare.template.json", R"({"name": "Bare", "components": {"Image": {}}})");
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "More", "components": {"Rectangle": {}, "Image": {},
      "uiPopupMenu": {"itemPrefab": "@bare", "itemsCanvasParent": "#List", "infos": [{"btnText": "Copy"}]}}},
    {"name": "List", "components": {"Rectangle": {}, "CanvasGroup": {}}}]}])");
  app.Step();
  const auto menu = app.Find<uiPopupMenu>("More");
  menu->onChange.Add(menu.Get(), [&](bool open) { changes.push_back(open); });

  // Disabling reports false although nothing was open, so a listener can't take false to mean that
  // a true came before it.
  menu->SetEnabled(false);
  EXPECT_THAT(changes, ElementsAre(false));
  menu->SetEnabled(true);
  menu->ShowPopup();
  app.StepSeconds(0.3);
  EXPECT_EQ(app.log.TakeErrors(), "Can't find uiPopupMenuItem\n");
  // The failed opening adds no report: the one false is still that of the disabling, and no true
  // has joined it.
  EXPECT_THAT(changes, ElementsAre(false));
  EXPECT_EQ(app.Find<CanvasGroup>("List")->alpha, 0);
}

TEST(PopupMenuTest, OpenedTwiceItKeepsOneSetOfEntriesAndAnEntryMayCloseDisableOrRefillItsOwnMenu) {
  std::vector<bool> changes;  // Outlives the app, whose end closes the menu once more.
  TestApp app;
  TestUser user{app};
  LoadTextMenu(app, R"([{"btnText": "Close"}, {"btnText": "Off"}, {"btnText": "Refill"}])");
  const auto menu = app.Find<uiPopupMenu>("More");
  menu->onChange.Add(menu.Get(), [&](bool open) { changes.push_back(open); });
  menu->infos[0].action.Add(menu.Get(), [&] { menu->SetOpen(false); });
  menu->infos[1].action.Add(menu.Get(), [&] { menu->SetEnabled(false); });
  // Overwrites the infos while the action of one of them is running, so the menu has to finish the
  // choice without leaning on the old contents.
  menu->infos[2].action.Add(menu.Get(), [&] { menu->infos.assign(5, uiPopupMenuitemInfo{.btnText = "New"}); });
  const auto entries = [&] { return app.Find("List")->ChildCount(); };
  const auto choose = [&](int entry) {
    changes.clear();
    menu->ShowPopup();
    // The second call reports true again but must not add to the list: three entries, not six.
    menu->ShowPopup();
    app.StepSeconds(0.3);
    EXPECT_EQ(entries(), 3);
    user.Click(Ref<SceneObject>(&app.Find("List")->Child(entry)));
    app.StepSeconds(0.3);
    EXPECT_FALSE(menu->Open()) << entry;
    EXPECT_FALSE(app.Find("List")->IsActiveSelf()) << entry;
    EXPECT_EQ(entries(), 0) << entry;
  };

  choose(0);
  // Both the action and the choice of an entry close the menu, yet one false is reported for the
  // two.
  EXPECT_THAT(changes, ElementsAre(true, true, false));
  choose(1);
  EXPECT_THAT(changes, ElementsAre(true, true, false));
  // The second entry left the menu disabled. Whatever enabling reports doesn't count, because
  // choose clears the record before it opens.
  menu->SetEnabled(true);
  choose(2);
  EXPECT_THAT(changes, ElementsAre(true, true, false));
  menu->SetOpen(true);
  app.StepSeconds(0.3);
  // The five infos put in by the third entry show from the next opening on.
  EXPECT_EQ(entries(), 5);
  EXPECT_TRUE(user.Sees("New"));

  // A handler that closes the menu as soon as it opens has the last word.
  menu->SetOpen(false);
  app.StepSeconds(0.3);
  changes.clear();
  // Closes from inside the report of the opening. The opening still under way must not undo that,
  // or the list would end up active with the menu closed.
  menu->onChange.Add(menu.Get(), [&](bool open) {
    if (open) menu->SetOpen(false);
  });
  menu->SetOpen(true);
  app.StepSeconds(0.3);
  EXPECT_FALSE(menu->Open());
  EXPECT_FALSE(app.Find("List")->IsActiveSelf());
  EXPECT_THAT(changes, ElementsAre(true, false));
}

}  // namespace
}  // namespace veltora
