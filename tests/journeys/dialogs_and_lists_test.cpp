/*
 * Checks the shared interface templates on screens built from short JSON scenes: button captions,
 * dialog titles, queued dialogs and a list that is refilled while it fills. Each test first opens
 * the sample installation with its services, then loads its own screen and steps the application,
 * since layout, dialogs and list rows need frames to settle. The checks read positions and texts
 * from the running scene rather than from the JSON.
 */
#include <gmock/gmock.h>

#include "engine/ui/controls/button.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/text/label.h"
#include "support/screen_shapes.h"
#include "support/test_user.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/lists/ui_list_adapter.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {
namespace {

using testing::ElementsAre;

// Has to run before a test loads its own screen, because it opens the content folders that hold
// the templates.
void OpenServices(TestApp& app) {
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Load(R"([{"template": "@ui/services"}])");
}

TEST(BindingsJourney, AButtonsCaptionTooLongForItShrinksToStayClearOfItsIconAndEdges) {
  TestApp app;
  OpenServices(app);
  // Short keeps its template's size, while Long and Plain are given a fixed width for a long
  // caption. Plain doesn't switch an icon on.
  app.Load(R"([{"template": "@ui/screen", "children": [
    {"name": "Short", "template": "@ui/button", "components": {"Rectangle": {"at": [0, 100]}},
     "overrides": {"Icon": {"active": true}, "Caption:Label": {"text": "Send"}}},
    {"name": "Long", "template": "@ui/button", "components": {"Rectangle": {"size": [260, 48]}},
     "overrides": {"Icon": {"active": true}, "Caption:Label": {"text": "Angebotsanfrage senden"}}},
    {"name": "Plain", "template": "@ui/button_secondary",
     "components": {"Rectangle": {"at": [0, -100], "size": [220, 48]}},
     "overrides": {"Caption:Label": {"text": "Konfigurationsübersicht"}}}]}])");
  app.Step(2);
  // Gives the screen box of the caption's first line, across its width alone; top and height are
  // the whole label's. The line is laid out in the label's own units, so it is scaled by the
  // label's drawn width: a label 200 wide drawn 300 wide gives 1.5, and a line that starts 10
  // inside it lies 15 inside on the screen.
  const auto textBox = [&](const char* button) {
    Label& caption = *app.Find<Label>(fmt::format("{}/Caption", button));
    const Rect room = caption.GetRectangle().LocalRect(), line = caption.Layout().lines.at(0).box;
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect box = ScreenBoxOf(caption.Owner()).value();
    const float scale = box.width / room.width;
    return Rect{box.x + (line.x - room.x) * scale, box.y, line.width * scale, box.height};
  };
  for (const char* button : {"Short", "Long", "Plain"}) {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect outline = ScreenBoxOf(*app.Find(button)).value();
    const Rect text = textBox(button);
    EXPECT_TRUE(ShowsWhole(*app.Find<Label>(fmt::format("{}/Caption", button)))) << button;
    EXPECT_GE(text.x - outline.x, 8) << button;
    EXPECT_GE(outline.Max().x - text.Max().x, 8) << button;
    const Ref<SceneObject> icon = app.Find(fmt::format("{}/Icon", button));
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    if (icon->IsActiveInHierarchy()) EXPECT_GE(text.x, ScreenBoxOf(*icon).value().Max().x + 4) << button;
  }
  EXPECT_EQ(app.Find<Label>("Short/Caption")->Layout().fontSize, 17) << "A caption that fits keeps its size";
}

TEST(BindingsJourney, EveryDialogOfTheCatalogueHeadsItsCardInTheSameType) {
  TestApp app;
  OpenServices(app);
  app.Load(R"([{"template": "@ui/screen", "children": [
    {"template": "@catalogue/product_dialog"}, {"template": "@catalogue/download_manager"},
    {"template": "@catalogue/settings"}]}])");
  app.Step(2);
  // This title is the measure for the other three, so a change of type passes as long as they all
  // change together.
  const Ref<LabelBase> message = app.Find<LabelBase>("DialogTitle");
  for (const char* title :
       {"ProductDialog/Dialog/Card/Title", "DownloadManager/Dialog/Card/Heading", "SettingsDialog/Card/Heading"}) {
    const Ref<LabelBase> label = app.Find<LabelBase>(title);
    EXPECT_EQ(label->FontSize(), message->FontSize()) << title;
    EXPECT_TRUE(label->GetFont() == message->GetFont()) << title;
  }
}

TEST(BindingsJourney, ThreeQueuedDialogsAppearInOrderAndBlockWhatIsBehind) {
  TestApp app;
  TestUser user(app);
  OpenServices(app);
  app.Load(R"([{"template": "@ui/screen", "children": [{"name": "Behind", "template": "@ui/button"}]}])");

  const std::vector<std::string> titles{"First", "Second", "Third"};
  std::vector<std::string> answers;
  for (const std::string& title : titles) {
    // The callback runs in the later loop, when its button is clicked, so it holds its own title
    // and writes to a list that outlives it.
    const auto onClicked = [&answers, title](const std::string& button) {
      answers.push_back(fmt::format("{} {}", title, button));
    };
    // All three are asked for before any time passes, so the second and third have to wait their
    // turn.
    InfoDialogSingleton::ShowDialog(title, "Go on?", onClicked, {"Yes", "No"});
  }
  for (const std::string& current : titles) {
    app.StepSeconds(0.6);
    // Exactly one of the three titles may show at a time.
    for (const std::string& title : titles) EXPECT_EQ(user.Sees(title), title == current);
    EXPECT_FALSE(user.CanReach("Behind"));
    // The second dialog gets another answer, so a callback called for the wrong dialog would show
    // in the answers.
    user.Click(current == "Second" ? "No" : "Yes");
  }
  app.StepSeconds(0.6);
  EXPECT_THAT(answers, ElementsAre("First Yes", "Second No", "Third Yes"));
  EXPECT_TRUE(user.CanReach("Behind"));
}

TEST(BindingsJourney, AListRefilledMidwayHoldsOnlyTheNewRowsAndLeavesNoToast) {
  TestApp app;
  TestUser user(app);
  OpenServices(app);
  app.Load(R"([{"template": "@ui/screen", "children": [
    {"name": "List", "template": "@ui/scroll_list",
     "components": {"UiListAdapter": {"prefabs": "@ui/body", "useCoroutine": true, "showNotification": true}}},
    {"name": "Refill", "template": "@ui/button"}]}])");
  const Ref<UiListAdapter> list = app.Find<UiListAdapter>("List");
  const auto fillRow = [](const std::string& text, const Ref<SceneObject>& row) { row->Get<Label>()->SetText(text); };
  std::vector<std::string> finished;
  // The refill comes from a real click, so it arrives while the first fill is still adding rows.
  app.Find<Button>("Refill")->onClick.Add(list.Get(), [&] {
    list->PopulateItems<std::string>({"Bolt", "Nut"}, fillRow, [&] { finished.emplace_back("new"); });
  });

  // Thirty rows keep the fill going after the first one shows, which the toast still on the screen
  // confirms.
  list->PopulateItems(std::vector<std::string>(30, "Old"), fillRow, [&] { finished.emplace_back("old"); });
  user.WaitToSee("Old");
  EXPECT_EQ(InfoNotifItem::ItemList().size(), 1u);
  user.Click("Refill");
  app.StepSeconds(4);

  std::vector<std::string> rows;
  for (const Ref<Label>& label : list->parentLayout->GetAllInChildren<Label>()) rows.push_back(label->Text());
  EXPECT_THAT(rows, ElementsAre("Bolt", "Nut"));
  // The replaced fill must not report that it finished, neither when it is cut off nor later.
  EXPECT_THAT(finished, ElementsAre("new"));
  EXPECT_TRUE(InfoNotifItem::ItemList().empty());

  // Switching the list off midway also ends a fill, and its toast must go although no second fill
  // takes over.
  list->PopulateItems(std::vector<std::string>(30, "Old"), fillRow);
  app.StepSeconds(0.5);
  list->Owner().SetActive(false);
  app.StepSeconds(0.5);
  EXPECT_TRUE(InfoNotifItem::ItemList().empty());
}

}  // namespace
}  // namespace veltora
