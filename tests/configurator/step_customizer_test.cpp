/*
 * Walks a step-by-step customizer through its groups and items, both by clicks on a loaded screen
 * and by direct calls. Choosing an item or moving between groups changes sums of priorities, which
 * decide whether the referenced objects are active; the history of groups visited decides where
 * going back leads. The tests follow these states through choices, steps forward and back, resets,
 * missing groups and extreme priorities. The last test covers the generator that writes a preview
 * picture of each child to disk.
 */
#include "configurator/steps/step_customizer.h"

#include <gmock/gmock.h>

#include "engine/formats/image.h"
#include "engine/scene/scene_object.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/label.h"
#include "support/pixels.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// Groups "body" (items plain and trim, the latter hiding "Badge") then "wheels" (one item, the last step); the
/// lamp belongs to the body group, and the badge to both the body group and its trim item.
constexpr char kScene[] = R"([
  {"name": "Lamp"}, {"name": "Badge"}, {"name": "Spoke"},
  {"name": "Customizer", "components": {"BrenmarCustomizerBehaviour": {"defaultGroupeName": "body", "mGroups": [
    {"name": "body", "Description": "Pick a body", "guidReferencesActivate": ["/Lamp", "/Badge"], "mItems": [
      {"name": "Plain", "reference": "P", "nextGroupName": "wheels"},
      {"name": "Trim", "reference": "T", "nextGroupName": "wheels", "guidReferencesDeactivate": ["/Badge"]}]},
    {"name": "wheels", "Description": "Pick wheels", "mItems": [
      {"name": "Spoked", "reference": "-S", "guidReferencesActivate": ["/Spoke"]}]}]}}},
  {"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Text", "components": {"Rectangle": {"size": [400, 30], "at": [0, 300]}, "Label": {}}},
    {"name": "Ref", "components": {"Rectangle": {"size": [400, 30], "at": [0, 260]}, "Label": {}}},
    {"name": "Rows", "components": {"Rectangle": {}, "ColumnGroup": {"spacing": 4},
      "BrenmarCustomizerGroupUI": {"brenmarCustomizerBehaviour": "/Customizer", "itemModel": "@row",
        "itemParentTransform": ".", "btnPrevious": "#Previous", "btnNext": "#Next", "btnDone": "#Done",
        "tmTextGroupDescription": "#Text", "tmTextRef": "#Ref", "prefix": "--Ref--", "suffix": "."}}},
    {"name": "Previous", "components": {"Rectangle": {"size": [100, 40], "at": [-300, -300]}, "Image": {},
      "Button": {"onClick": {"target": "/Customizer", "call": "DoGroupPrevious"}}}},
    {"name": "Next", "components": {"Rectangle": {"size": [100, 40], "at": [300, -300]}, "Image": {},
      "Button": {"onClick": {"target": "/Customizer", "call": "DoGroupNext"}}}},
    {"name": "Done", "components": {"Rectangle": {"size": [100, 40], "at": [300, -300]}, "Image": {}, "Button": {}}}]}])";

// Starts each test on the "body" group with nothing chosen, with the screen laid out and its rows
// made from the template.
class StepCustomizerTest : public testing::Test {
 protected:
  StepCustomizerTest() {
    // Written before the scene, which names it as "@row". The name label is no raycast target, so
    // a click on it reaches the row's toggle, whose change calls OnItemClicked.
    app.Write("row.template.json", R"({"name": "Row", "components": {"Rectangle": {"size": [0, 40]},
      "LayoutElement": {"minHeight": 40}, "Image": {}, "Toggle": {"onValueChanged": {"target": ".", "call": "OnItemClicked"}},
      "BrenmarCustomizerItemUI": {"mToggle": ".", "tmText": "./Name"}},
      "children": [{"name": "Name", "components": {"Label": {"raycastTarget": false}}}]})");
    app.Load(kScene);
    app.Step(3);
    customizer = app.Find<BrenmarCustomizerBehaviour>("Customizer");
  }
  // Goes through the names in a fixed order, so the results can be compared with ElementsAre.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const char* name : {"Lamp", "Badge", "Spoke"}) {
      if (app.Find(name)->IsActiveSelf()) shown.push_back(name);
    }
    return shown;
  }
  // Looks the row up by its label among the rows of the group shown now, so items of another group
  // are not found. A missing name is recorded as a failure, but the test runs on.
  void Choose(std::string_view name) {
    for (const Ref<BrenmarCustomizerItemUI>& row : app.Find<BrenmarCustomizerGroupUI>("Rows")->Rows()) {
      if (row->tmText->Text() == name) return user.Click(Ref<SceneObject>(row->Owner()));
    }
    ADD_FAILURE() << "no row " << name;
  }
  std::string Text(std::string_view name) const { return app.Find<Label>(name)->Text(); }

  TestApp app;
  TestUser user{app};
  Ref<BrenmarCustomizerBehaviour> customizer;
};

TEST_F(StepCustomizerTest, GroupsAndItemsSwitchObjectsByTheirSummedPriorities) {
  EXPECT_EQ(Text("Text"), "Pick a body");
  EXPECT_EQ(Text("Ref"), "Ref");  // the dashes go while nothing is chosen
  // The body group activates both; "Spoke" waits for an item of the wheels group to be chosen.
  EXPECT_THAT(Shown(), ElementsAre("Lamp", "Badge"));
  // Without a choice there is no next group name to go to.
  EXPECT_FALSE(app.Find<Button>("Next")->Interactable());

  Choose("Trim");  // only the item changed: its -1 hides the badge
  EXPECT_THAT(Shown(), ElementsAre("Lamp"));
  Choose("Plain");  // the trim item's +1 as it turns off
  EXPECT_THAT(Shown(), ElementsAre("Lamp", "Badge"));
  Choose("Plain");  // the chosen row stays chosen, and ticked
  EXPECT_TRUE(app.Find<BrenmarCustomizerGroupUI>("Rows")->Rows().at(0)->mToggle->IsOn());
  // The prefix, the chosen reference "P" and the suffix, joined as they are.
  EXPECT_EQ(Text("Ref"), "--Ref--P.");
  EXPECT_TRUE(app.Find<Button>("Next")->Interactable());

  user.Click("Next");
  EXPECT_EQ(Text("Text"), "Pick wheels");
  Choose("Spoked");
  // References follow one another in the order of the steps with no separator; the dash is part of
  // the item's own "-S".
  EXPECT_EQ(Text("Ref"), "--Ref--P-S.");
  EXPECT_THAT(Shown(), ElementsAre("Lamp", "Badge", "Spoke"));
  // Next and Done lie at the same place on the screen, so one has to give way to the other.
  EXPECT_TRUE(app.Find("Done")->IsActiveSelf());  // the last step
  EXPECT_FALSE(app.Find("Next")->IsActiveSelf());

  // Going back turns the wheels group and its item off, so the spoke is hidden again.
  user.Click("Previous");
  EXPECT_EQ(Text("Text"), "Pick a body");
  EXPECT_THAT(Shown(), ElementsAre("Lamp", "Badge"));
  EXPECT_FALSE(customizer->CanDoGroupPrevious());

  // Works without a new choice because the body group kept "Plain" while the wheels were shown.
  user.Click("Next");
  // Switching off and on starts over: the default group, no history and no chosen item.
  app.Find("Customizer")->SetActive(false);
  app.Find("Customizer")->SetActive(true);
  app.Step(2);
  EXPECT_EQ(customizer->CurrentGroupName(), "body");
  EXPECT_FALSE(customizer->CanDoGroupPrevious());
  EXPECT_EQ(customizer->CurrentGroup()->SelectedItem(), nullptr);
}

// Uses the behaviour without any screen. The groups lead from a to b to c, and b's second item
// names a group that does not exist.
TEST(StepCustomizerHistory, GoingBackTurnsOffOnlyTheGroupLeftAndANameWithoutAGroupShowsNone) {
  TestApp app;
  app.Load(R"([{"name": "A"}, {"name": "B"}, {"name": "C"},
    {"name": "Customizer", "components": {"BrenmarCustomizerBehaviour": {"defaultGroupeName": "a", "mGroups": [
      {"name": "a", "guidReferencesActivate": ["/A"], "mItems": [{"name": "a1", "nextGroupName": "b"}]},
      {"name": "b", "guidReferencesDeactivate": ["/A"], "guidReferencesActivate": ["/B"],
       "mItems": [{"name": "b1", "nextGroupName": "c"}, {"name": "b2", "nextGroupName": "nowhere"}]},
      {"name": "c", "guidReferencesActivate": ["/C"], "mItems": [{"name": "c1"}]}]}}}])");
  app.Step(3);
  const auto customizer = app.Find<BrenmarCustomizerBehaviour>("Customizer");
  const auto shown = [&] {
    std::string on;
    for (const char* name : {"A", "B", "C"}) on += app.Find(name)->IsActiveSelf() ? name : "";
    return on;
  };
  // Picks an item by index in the current group and moves on. There has to be a current group, as
  // it is used unchecked.
  const auto choose = [&](int item) {
    customizer->CurrentGroup()->SetSelectedItem(item);
    customizer->DoGroupNext();
  };
  EXPECT_EQ(shown(), "A");
  choose(0);
  EXPECT_EQ(shown(), "B");  // the second group's -1 outweighs the first group, which stays on
  choose(0);
  EXPECT_EQ(customizer->CurrentGroupName(), "c");
  // Groups passed on the way stay on: b still hides A and shows B while c adds C.
  EXPECT_EQ(shown(), "BC");

  customizer->DoGroupPrevious();
  EXPECT_EQ(customizer->CurrentGroupName(), "b");
  EXPECT_EQ(shown(), "B");
  EXPECT_TRUE(customizer->CanDoGroupNext());  // the group gone back to keeps its choice
  customizer->DoGroupPrevious();
  EXPECT_EQ(shown(), "A");
  EXPECT_FALSE(customizer->CanDoGroupPrevious());
  // The first group still has its choice, which lets the DoGroupNext below move on without a new
  // one.
  EXPECT_NE(customizer->CurrentGroup()->SelectedItem(), nullptr);

  customizer->DoGroupNext();
  EXPECT_EQ(customizer->CurrentGroup()->SelectedItem(), nullptr);  // left backwards, the group lost its choice
  choose(1);
  // The step to the missing group is taken all the same and leaves no current group.
  EXPECT_EQ(customizer->CurrentGroup(), nullptr);
  EXPECT_EQ(customizer->CurrentGroupName(), "");
  // Group b stays on although no group is shown now.
  EXPECT_EQ(shown(), "B");
  // The empty step counts in the history, so going back from it returns to b with b2 still chosen.
  customizer->DoGroupPrevious();
  EXPECT_EQ(customizer->CurrentGroupName(), "b");
  EXPECT_EQ(customizer->CurrentGroupSelectedItem()->name, "b2");
}

TEST(StepCustomizerEvents, TheShownChoiceIsToldBeforeTheGroupAndOnlyWhenItChanges) {
  TestApp app;
  app.Load(
      R"([{"name": "Customizer", "components": {"BrenmarCustomizerBehaviour": {"defaultGroupeName": "a", "mGroups": [
      {"name": "a", "mItems": [{"name": "a1", "nextGroupName": "b"}]},
      {"name": "b", "mItems": [{"name": "b1"}]}]}}}])");
  app.Step(3);
  const auto customizer = app.Find<BrenmarCustomizerBehaviour>("Customizer");
  std::vector<std::string> heard;
  // Both handlers read the customizer's state when called, so the list records what a listener
  // could see at that moment as well as the order of the events.
  customizer->onCurrentGroupSelectedItemChanged.Add(customizer.Get(), [&] {
    const auto* item = customizer->CurrentGroupSelectedItem();
    heard.push_back("item " + (item ? item->name : std::string("none")));
  });
  customizer->onCurrentGroupChanged.Add(customizer.Get(),
                                        [&] { heard.push_back("group " + customizer->CurrentGroupName()); });
  customizer->CurrentGroup()->SetSelectedItem(0);
  customizer->CurrentGroup()->SetSelectedItem(0);  // the same choice again
  customizer->SetCurrentGroupName("a");            // the group shown already
  customizer->DoGroupNext();
  customizer->DoGroupPrevious();
  // Choosing a1 gives the first entry, and the two repeated calls give none. Moving to b tells its
  // empty choice before the group, and going back tells a's kept choice before a.
  EXPECT_THAT(heard, ElementsAre("item a1", "item none", "group b", "item a1", "group a"));
}

// Edits mGroups directly while the customizer is in use, so the current group, the chosen item and
// the history can refer to entries that are gone.
TEST_F(StepCustomizerTest, GroupsCutDownWhileAStepShowsLeaveNoneShownAndTheCustomizerCanStillReset) {
  Choose("Trim");
  user.Click("Next");
  Choose("Spoked");
  // A copy, so that the groups can be put back after the cuts below.
  const std::vector<BrenmarCustomizerBehaviour::BrenmarCustomizerGroup> authored = customizer->mGroups;
  customizer->mGroups.resize(1);  // the shown step, and its chosen item, are gone
  EXPECT_EQ(customizer->CurrentGroup(), nullptr);
  EXPECT_EQ(customizer->CurrentGroupName(), "");
  EXPECT_EQ(customizer->CurrentGroupSelectedItem(), nullptr);
  EXPECT_FALSE(customizer->CanDoGroupNext());
  // With no group shown there is nothing to move on from; the history must stay as it is, since
  // going back still has to reach the body group.
  customizer->DoGroupNext();
  // Called by hand after the direct edit; with no current group the list has to end up empty.
  app.Find<BrenmarCustomizerGroupUI>("Rows")->RefreshGroup();
  EXPECT_TRUE(app.Find<BrenmarCustomizerGroupUI>("Rows")->Rows().empty());
  customizer->DoGroupPrevious();
  EXPECT_EQ(customizer->CurrentGroupName(), "body");

  customizer->mGroups.clear();  // and a history that names groups no longer there
  customizer->DoGroupPrevious();
  customizer->ResetCustomizer();
  // The default group's name finds nothing in an empty list, so the reset ends with no group and
  // no history.
  EXPECT_EQ(customizer->CurrentGroup(), nullptr);
  EXPECT_FALSE(customizer->CanDoGroupPrevious());

  customizer->mGroups = authored;
  // The reset finds the default group by name again and rebuilds its two rows.
  customizer->ResetCustomizer();
  EXPECT_EQ(Text("Text"), "Pick a body");
  EXPECT_EQ(app.Find<BrenmarCustomizerGroupUI>("Rows")->Rows().size(), 2u);
}

TEST(StepCustomizerRows, ARowShowsThePreviewItHasOrSaysItHasNoneAndAStepOfNoGroupIsToldAsNotShown) {
  TestApp app;
  // A small white picture that the first item refers to as "@wood".
  app.Write("wood.png", EncodePng(Bitmap(2, 2, ToPixel(kWhite))));
  // Each of the three forms of preview has its own child object, so whichever is active tells what
  // the row chose to show.
  app.Write("tile.template.json", R"({"name": "Tile", "components": {"Rectangle": {"size": [0, 40]},
      "LayoutElement": {"minHeight": 40},
      "BrenmarCustomizerItemUI": {"preview": "./Picture", "previewText": "./Said", "noPreviewNode": "./None", "tmText": "./Name"}},
    "children": [{"name": "Picture", "components": {"Rectangle": {}, "Image": {}}},
                 {"name": "Said", "components": {"Rectangle": {}, "Label": {}}}, {"name": "None"},
                 {"name": "Name", "components": {"Rectangle": {}, "Label": {}}}]})");
  // "Shown" starts inactive and gets its state from onGroupDisplayed, so it reflects whether the
  // list last reported a group as displayed.
  app.Load(R"([{"name": "Shown", "active": false},
    {"name": "Customizer", "components": {"BrenmarCustomizerBehaviour": {"defaultGroupeName": "g", "mGroups": [
      {"name": "g", "mItems": [{"name": "Pic", "preview": "@wood"}, {"name": "Said", "previewText": "Hi"},
                               {"name": "Bare", "nextGroupName": "nowhere"}]}]}}},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Rows", "components": {"Rectangle": {}, "ColumnGroup": {}, "BrenmarCustomizerGroupUI": {
        "brenmarCustomizerBehaviour": "/Customizer", "itemModel": "@tile", "itemParentTransform": ".",
        "onGroupDisplayed": {"target": "/Shown", "call": "SetActive"}}}}]}])");
  app.Step(3);
  const Ref<BrenmarCustomizerGroupUI> list = app.Find<BrenmarCustomizerGroupUI>("Rows");
  std::vector<std::string> rows;
  // Describes a row as its name and its active parts, so a row with two parts on, or none, would
  // not match.
  for (const Ref<BrenmarCustomizerItemUI>& row : list->Rows()) {
    std::string shown = row->tmText->Text() + ":";
    for (const char* part : {"Picture", "Said", "None"}) {
      if (row->Owner().FindChild(part)->IsActiveSelf()) shown += fmt::format(" {}", part);
    }
    rows.push_back(shown);
  }
  // An image shows the picture, a text shows the text, and an item with neither shows the "None"
  // node.
  EXPECT_THAT(rows, ElementsAre("Pic: Picture", "Said: Said", "Bare: None"));
  EXPECT_EQ(list->Rows().at(1)->previewText->Text(), "Hi");
  EXPECT_TRUE(app.Find("Shown")->IsActiveSelf());

  const Ref<BrenmarCustomizerBehaviour> customizer = app.Find<BrenmarCustomizerBehaviour>("Customizer");
  // Item 2 is "Bare", the one item with a next group name, and that name matches no group.
  customizer->CurrentGroup()->SetSelectedItem(2);
  customizer->DoGroupNext();  // to a group that is not there
  EXPECT_TRUE(list->Rows().empty());
  EXPECT_FALSE(app.Find("Shown")->IsActiveSelf());
  // Back from the missing group, the rows are built again and the event reports a displayed group.
  customizer->DoGroupPrevious();
  EXPECT_EQ(list->Rows().size(), 3u);
  EXPECT_TRUE(app.Find("Shown")->IsActiveSelf());
}

TEST(StepCustomizerPriorities, ExtremePrioritiesAddUpWithoutWrapping) {
  TestApp app;
  // A reset adds every group's off contributions: two at the largest priority for the cap, the negated smallest one
  // for the plug. Both sums are far above 0.
  app.Load(R"([{"name": "Cap", "active": false}, {"name": "Plug", "active": false},
    {"name": "Customizer", "components": {"BrenmarCustomizerBehaviour": {"defaultGroupeName": "none", "mGroups": [
      {"name": "a", "onStatePriority": 2147483647, "guidReferencesDeactivate": ["/Cap"]},
      {"name": "b", "onStatePriority": 2147483647, "offStatePriority": -2147483648,
       "guidReferencesDeactivate": ["/Cap"], "guidReferencesActivate": ["/Plug"]}]}}}])");
  // No group is called "none", so both groups are off and their off contributions alone decide.
  app.Step(2);
  // In 32 bits, twice 2147483647 would wrap to -2 and leave the cap hidden. The sum has to be
  // 4294967294.
  EXPECT_TRUE(app.Find("Cap")->IsActiveSelf());
  // Negating -2147483648 gives 2147483648, one more than a 32-bit int holds, so the negation too
  // needs a wider type.
  EXPECT_TRUE(app.Find("Plug")->IsActiveSelf());
}

// Each child's name becomes part of a file name, so "../Escape" could lead out of the output
// folder; it is refused with a logged error while the other children are still pictured.
TEST(StepPreviews, EachChildIsPicturedAloneAndANameWithASeparatorIsRefused) {
  TestApp app;
  app.Write("data/readme.txt", "data");
  app.Load(
      R"([{"name": "Generator", "components": {"BrenmarPreviewGenerator": {"previewSizeWidth": 32, "previewSizeHeight": 32}},
    "children": [{"name": "Gear", "components": {"MeshFilter": "@builtin/Cube",
                  "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FF0000"}}}},
                 {"name": "Shaft", "components": {"MeshFilter": "@builtin/Cube",
                  "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FF0000"}}}},
                 {"name": "../Escape", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}}]}])");
  const Ref<BrenmarPreviewGenerator> generator = app.Find<BrenmarPreviewGenerator>("Generator");
  // Generate supplies the work and Start sets it going; the steps that follow give it time to get
  // through the children.
  generator->Start(generator->Generate());
  app.Step(12);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("../Escape is not previewed"));
  // The pictures go to a folder beside the data folder, not inside it.
  const Path folder = DataFolder().parent_path() / "__Builds" / "BrenmarPreview";
  std::vector<std::string> written;
  for (const Path& file : ListFiles(folder)) written.push_back(file.filename().string());
  // Exactly two files: the refused child leaves no picture here.
  EXPECT_THAT(written, ElementsAre("Preview_Gear.png", "Preview_Shaft.png"));
  const Bitmap gear = DecodeImage(ReadFile(folder / "Preview_Gear.png"));
  EXPECT_EQ(gear.Size(), Int2(32, 32));
  EXPECT_TRUE(Looks(ColorAt(gear, {16, 16}), Color(1, 0, 0)));  // alone, and framed
  // Picturing a child alone must leave none of its siblings switched off, the refused one
  // included.
  for (const Ref<SceneObject>& child : app.Find("Generator")->Children()) EXPECT_TRUE(child->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
