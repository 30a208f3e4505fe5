#include <gmock/gmock.h>

#include "engine/ui/controls/button.h"
#include "support/test_user.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/lists/ui_list_adapter.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {
namespace {

using testing::ElementsAre;

void OpenServices(TestApp& app) {
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Load(R"([{"template": "@ui/services"}])");
}

TEST(BindingsJourney, ThreeQueuedDialogsAppearInOrderAndBlockWhatIsBehind) {
  TestApp app;
  TestUser user(app);
  OpenServices(app);
  app.Load(R"([{"template": "@ui/screen", "children": [{"name": "Behind", "template": "@ui/button"}]}])");

  const std::vector<std::string> titles{"First", "Second", "Third"};
  std::vector<std::string> answers;
  for (const std::string& title : titles) {
    const auto onClicked = [&answers, title](const std::string& button) {
      answers.push_back(fmt::format("{} {}", title, button));
    };
    InfoDialogSingleton::ShowDialog(title, "Go on?", onClicked, {"Yes", "No"});
  }
  for (const std::string& current : titles) {
    app.StepSeconds(0.6);
    for (const std::string& title : titles) EXPECT_EQ(user.Sees(title), title == current);
    EXPECT_FALSE(user.CanReach("Behind"));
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
  app.Find<Button>("Refill")->onClick.Add(list.Get(), [&] {
    list->PopulateItems<std::string>({"Bolt", "Nut"}, fillRow, [&] { finished.emplace_back("new"); });
  });

  list->PopulateItems(std::vector<std::string>(30, "Old"), fillRow, [&] { finished.emplace_back("old"); });
  user.WaitToSee("Old");
  EXPECT_EQ(InfoNotifItem::ItemList().size(), 1u);
  user.Click("Refill");
  app.StepSeconds(4);

  std::vector<std::string> rows;
  for (const Ref<Label>& label : list->parentLayout->GetAllInChildren<Label>()) rows.push_back(label->Text());
  EXPECT_THAT(rows, ElementsAre("Bolt", "Nut"));
  EXPECT_THAT(finished, ElementsAre("new"));
  EXPECT_TRUE(InfoNotifItem::ItemList().empty());

  list->PopulateItems(std::vector<std::string>(30, "Old"), fillRow);
  app.StepSeconds(0.5);
  list->Owner().SetActive(false);
  app.StepSeconds(0.5);
  EXPECT_TRUE(InfoNotifItem::ItemList().empty());
}

}  // namespace
}  // namespace veltora
