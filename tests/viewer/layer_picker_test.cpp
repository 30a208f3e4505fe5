/*
 * Exercises a layer model together with the picker, information panel and level strip that follow
 * it. The fixture writes two item templates, builds a scene from JSON and keeps references to the
 * model and the picker, so its tests call Load before touching either. A change enters through a
 * button click, a page turn or a direct write to the model, and the tests then check that
 * visibility, label text, fact lines and toggles agree. Fades, scrolling and the strip's opening
 * take simulated time, hence the timed steps between action and check. The last two tests build
 * small scenes of their own.
 */
#include "viewer/layers/layer_picker.h"

#include <gmock/gmock.h>

#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_snap.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/text/label.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using testing::ElementsAre;

// Builds the JSON of one object with a rectangle. Anchors and pivot are 0, so x and y place the
// box's corner from its parent's corner. Nested boxes are passed in as finished text, and the
// caller puts the commas between several of them.
std::string Box(std::string_view name, Rect box, std::string_view components = R"("Image": {})",
                std::string_view children = "") {
  // Doubled braces come out single, while inserted arguments are not read as format text, so the
  // braces of nested boxes survive. With empty components the separating comma goes too, since a
  // trailing comma is not valid JSON.
  return fmt::format(R"({{"name": "{}", "children": [{}], "components": {{"Rectangle": {{"anchorMin": [0, 0],
      "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}]}}{}{}}}}})",
                     name, children, box.x, box.y, box.width, box.height, components.empty() ? "" : ",", components);
}

// Template of one page of the strip. Its references are relative, so each copy finds its own label
// and toggle. The toggle is not interactable: it displays which layer is current and is not an
// input.
constexpr char kLevel[] = R"({"name": "Level", "components": {"Rectangle": {}, "Image": {},
    "Toggle": {"interactable": false}, "LayerLevelsUi": {"label": "./Name", "toggle": "."}},
  "children": [{"name": "Name", "components": {"Rectangle": {}, "RichLabel": {}}}]})";

// Template of one fact line. The text reference points at the object itself, which is where the
// Label sits.
constexpr char kInfoLine[] = R"({"name": "Line", "components": {"Rectangle": {}, "LayerInfoUiItem": {"scenixText": "."},
  "Label": {}}})";

/// Floors of a building, with the kept ones G, U and T (the basement B is left out): a picker, an information panel
/// and a level strip follow them.
class LayerPickers : public testing::Test {
 protected:
  // The templates are written before a scene is loaded because the scene refers to them as @level
  // and @line.
  LayerPickers() {
    app.Write("level.template.json", kLevel);
    app.Write("line.template.json", kInfoLine);
  }
  // Builds the scene, runs one step and then looks up the model and the picker. The extra fields
  // are pasted in behind the model's layers, so they must begin with a comma. A field given twice
  // takes its later value: passing a defaultLayer of -1 replaces the 0 written earlier.
  void Load(std::string_view modelFields = "") {
    // The buttons reach the controller by object and method name. Their boxes span 0 to 80 and 520
    // to 600, with the name between them, so a click lands on one button alone.
    const std::string picker =
        Box("Picker", {0, 0, 600, 80}, R"("CanvasGroup": {})",
            Box("Previous", {0, 0, 80, 80},
                R"("Image": {}, "Button": {"onClick": {"target": "#Layers", "call": "ControllerPrevious"}})") +
                "," + Box("Name", {100, 0, 400, 80}, R"("Label": {})") + "," +
                Box("Next", {520, 0, 80, 80},
                    R"("Image": {}, "Button": {"onClick": {"target": "#Layers", "call": "ControllerNext"}})"));
    // The strip lies at y 300, clear of the picker, which ends at 80. Its preferred height of 56
    // is the closed size that the drag test starts from and returns to.
    const std::string strip = Box("Strip", {0, 300, 400, 56}, R"("Image": {}, "LayoutElement": {"preferredHeight": 56},
            "ScrollView": {"content": "./Pages", "vertical": false}, "ScrollSnap": {})",
                                  Box("Pages", {0, 0, 400, 56}, ""));
    // Masks count positions in the full name list. 14 = 2 + 4 + 8 keeps positions 1 to 3 (G, U, T)
    // and drops B at position 0. Ground has 2 and shows on G, Upper has 4 and shows on U, Terrace
    // has 12 = 4 + 8 and shows on U and T. The model's value counts kept layers instead: 0 is G, 1
    // is U and 2 is T.
    app.Load(fmt::format(R"([
      {{"name": "Ground"}}, {{"name": "Upper"}}, {{"name": "Terrace"}},
      {{"name": "Floors", "components": {{"LayerModel": {{"layerNames": ["B", "G", "U", "T"], "layerActiveStateMask": 14,
        "defaultLayer": 0, "layers": [{{"target": "#Ground", "visibilityMask": 2}}, {{"target": "#Upper", "visibilityMask": 4}},
                                      {{"target": "#Terrace", "visibilityMask": 12}}]{}}}}}}},
      {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [{}, {},
        {{"name": "Facts", "components": {{"Rectangle": {{}}}}}}]}},
      {{"name": "Layers", "components": {{"LayerController": {{"defaultModel": "#Floors", "controllerCanvas": "#Picker",
        "layerText": "#Picker/Name", "btnNext": "#Next", "btnPrevious": "#Previous"}}}}}},
      {{"name": "Info", "components": {{"LayerInfo": {{"targetLayerModel": "#Floors", "prefabItem": "@line",
        "parent": "#Facts", "categories": [
          {{"name": "area", "term": "{{size}} m² over {{rooms}} rooms", "categoryKeys": [
            {{"name": "size", "layerValues": [["G", "420"], ["U", "310"], ["T", " "]]}},
            {{"name": "rooms", "layerValues": [["G", "6"], ["U", "4"]]}}]}},
          {{"name": "height", "term": "{{h}} m high", "categoryKeys": [{{"name": "h", "layerValues": [["G", "3.35"]]}}]}}]}}}}}},
      {{"name": "Levels", "components": {{"LayerLevels": {{"layerModel": "#Floors", "itemPrefab": "@level",
        "parent": "#Strip/Pages", "layoutElement": "#Strip", "scrollSnap": "#Strip"}}}}}}])",
                         modelFields, picker, strip));
    app.Step();
    floors = app.Find<LayerModel>("Floors");
    picker_ = app.Find<LayerController>("Layers");
  }
  // Reads each object's own active flag in the order Ground, Upper, Terrace, which the expected
  // lists follow.
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (const char* name : {"Ground", "Upper", "Terrace"}) shown.push_back(app.Find(name)->IsActiveSelf());
    return shown;
  }
  std::vector<std::string> Facts() const {
    std::vector<std::string> facts;
    for (const Ref<SceneObject>& line : app.Find("Facts")->Children()) {
      // A line marked for destruction can still be among the children, so it is skipped; otherwise
      // lines of the previous layer would be counted with the current ones.
      if (!line->IsDestructionPending()) facts.push_back(line->Get<Label>()->Text());
    }
    return facts;
  }
  // One flag per page, in page order; the current layer's is the one expected to be on.
  std::vector<bool> LevelsOn() const {
    std::vector<bool> on;
    for (const Ref<LayerLevelsUi>& item : app.Find<LayerLevels>("Levels")->items) on.push_back(item->toggle->IsOn());
    return on;
  }

  // Declared before the user, which is built from it: members are initialised in this order and
  // destroyed in reverse.
  TestApp app;
  TestUser user{app};
  // Both references stay empty until Load has run.
  Ref<LayerModel> floors;
  Ref<LayerController> picker_;
};

TEST_F(LayerPickers, ThePickerStepsThroughTheKeptLayersAndEverythingAgrees) {
  Load();
  // Until the picker is made visible, its panel is inactive and the model bound to it is disabled.
  EXPECT_FALSE(app.Find("Picker")->IsActiveSelf());
  EXPECT_FALSE(floors->IsEnabled());
  picker_->SetVisibility(true);
  app.StepSeconds(0.3);
  EXPECT_TRUE(app.Find("Picker")->IsActiveSelf());
  EXPECT_FLOAT_EQ(app.Find<CanvasGroup>("Picker")->Alpha(), 1);
  EXPECT_EQ(app.Find<Label>("Picker/Name")->Text(), "G");
  // G is the first kept layer and the model does not loop, so there is no step back, even though B
  // stands before G in the name list.
  EXPECT_FALSE(app.Find<Button>("Previous")->Interactable());
  EXPECT_TRUE(app.Find<Button>("Next")->Interactable());
  EXPECT_THAT(Facts(), ElementsAre("420 m² over 6 rooms", "3.35 m high"));
  EXPECT_THAT(LevelsOn(), ElementsAre(true, false, false));

  // Two clicks lead from 0 (G) over 1 (U) to 2 (T). T is position 3 with bit 8, which only
  // Terrace's mask of 12 contains, so the other two objects go off.
  user.Click("Next");
  user.Click("Next");
  EXPECT_EQ(app.Find<Label>("Picker/Name")->Text(), "T");
  EXPECT_THAT(Shown(), ElementsAre(false, false, true));
  EXPECT_FALSE(app.Find<Button>("Next")->Interactable());
  EXPECT_TRUE(app.Find<Button>("Previous")->Interactable());
  // The only value of the terrace is blank, so nothing is listed and the list goes.
  EXPECT_THAT(Facts(), ElementsAre());
  EXPECT_FALSE(app.Find("Facts")->IsActiveSelf());
  EXPECT_THAT(LevelsOn(), ElementsAre(false, false, true));
  // Scrolling to the page takes time, so the strip is given a second before its page is read.
  app.StepSeconds(1);
  EXPECT_EQ(app.Find<ScrollSnap>("Strip")->CurrentPage(), 2);

  // Hiding the picker returns to the default floor; showing it again brings the terrace back.
  picker_->SetVisibility(false);
  EXPECT_THAT(Shown(), ElementsAre(true, false, false));
  // The floors are checked right after hiding, but the panel goes inactive at the end of its fade,
  // so that check waits.
  app.StepSeconds(0.3);
  EXPECT_FALSE(app.Find("Picker")->IsActiveSelf());
  picker_->SetVisibility(true);
  EXPECT_THAT(Shown(), ElementsAre(false, false, true));
}

TEST_F(LayerPickers, TurningThePageOfTheStripChangesTheLayer) {
  // With looping on, -1 wraps to the last of the three kept layers, so the model starts on 2, the
  // terrace. Next stays usable there, which it would not without looping.
  Load(R"(, "defaultLayer": -1, "isLooping": true)");
  picker_->SetVisibility(true);
  app.StepSeconds(0.5);
  EXPECT_EQ(app.Find<ScrollSnap>("Strip")->CurrentPage(), 2);
  EXPECT_THAT(LevelsOn(), ElementsAre(false, false, true));
  EXPECT_TRUE(app.Find<Button>("Next")->Interactable());
  // Here the change runs the other way, from the strip into the model, and the floors and the
  // picker's label have to follow it.
  app.Find<ScrollSnap>("Strip")->ChangePage(1);
  EXPECT_EQ(floors->Value(), 1);
  EXPECT_THAT(Shown(), ElementsAre(false, true, true));  // The terrace shows from the upper floor on.
  EXPECT_EQ(app.Find<Label>("Picker/Name")->Text(), "U");
  // Looping, the first floor can still go back.
  floors->SetValue(0);
  EXPECT_TRUE(app.Find<Button>("Next")->Interactable());
  EXPECT_TRUE(app.Find<Button>("Previous")->Interactable());
}

TEST_F(LayerPickers, TheStripOpensWhileDraggedAndClosesTwoSecondsAfter) {
  Load();
  const Ref<LayerLevels> levels = app.Find<LayerLevels>("Levels");
  const auto height = [&] { return app.Find<LayoutElement>("Strip")->AskedSizes(1).preferred; };
  // Opening adds 100 to the height: after half a second it is near 56 + 50 = 106, with a tolerance
  // of 2, and after 1.1 seconds it rests at 156.
  levels->BeginDrag();
  app.StepSeconds(0.5);
  EXPECT_NEAR(height(), 106, 2);
  app.StepSeconds(0.6);
  EXPECT_EQ(height(), 156);
  EXPECT_EQ(app.Find<ScrollSnap>("Strip")->itemsVisibleAtOnce, 3);
  levels->EndDrag();
  app.StepSeconds(1.5);
  // This drag begins 1.5 seconds after the first one ended, inside the two-second wait, and has to
  // cancel the pending close. At the next check 2.5 seconds have passed since that end, so a close
  // left running would show.
  levels->BeginDrag();
  app.StepSeconds(1);
  EXPECT_TRUE(levels->IsOpen());
  levels->EndDrag();
  // Long enough for the two-second wait and the closing movement after it.
  app.StepSeconds(3.2);
  EXPECT_FALSE(levels->IsOpen());
  EXPECT_EQ(height(), 56);
  EXPECT_EQ(app.Find<ScrollSnap>("Strip")->itemsVisibleAtOnce, 1);
}

TEST_F(LayerPickers, AStripHiddenDuringALanguageChangeComesBackInTheNewLanguage) {
  app.Write("resources/floors.asset.json",
            R"({"type": "TermSource", "languages": [["English", "en"], ["Français", "fr"]],
    "terms": {"G": ["Ground floor", "Rez-de-chaussée"]}})");
  // The term file has to be in place first, since the choice of language is asserted to succeed.
  ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
  Load();
  const auto firstPage = [&] { return app.Find<LayerLevels>("Levels")->items.at(0)->label->Text(); };
  EXPECT_EQ(firstPage(), "Ground floor");
  app.Find("Strip")->SetActive(false);
  // The page's label is inside the inactive strip at this moment, so its text has to be brought up
  // to date when the strip is activated again.
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  app.Find("Strip")->SetActive(true);
  app.Step();
  EXPECT_EQ(firstPage(), "Rez-de-chaussée");
  // The language is not held by the fixture, so it is set back for the tests that follow.
  Localization().SetCurrentLanguage("en");
}

TEST_F(LayerPickers, ASecondModelTakesThePickerAndReleasesTheFirstOnItsDefault) {
  Load();
  picker_->SetVisibility(true);
  floors->SetValue(2);
  // The new model searches for the controller when it is enabled, and so takes the picker over
  // without a call from the test. Wing's mask of 2 is position 1, the layer Later.
  app.Load(R"([{"name": "Wing"}, {"name": "Phases", "components": {"LayerModel": {"layerNames": ["Now", "Later"],
    "defaultLayer": 0, "autoSearchControllerOnEnable": true, "layers": [{"target": "#Wing", "visibilityMask": 2}]}}}])");
  app.Step(3);
  EXPECT_EQ(picker_->LayerModel()->Name(), "Phases");
  // Being released leaves the first model enabled but moves it from T, where it was set, back to
  // its default G.
  EXPECT_TRUE(floors->IsEnabled());
  EXPECT_THAT(Shown(), ElementsAre(true, false, false));
  EXPECT_EQ(app.Find<Label>("Picker/Name")->Text(), "Now");
  user.Click("Next");
  EXPECT_TRUE(app.Find("Wing")->IsActiveSelf());
}

TEST_F(LayerPickers, TheInformationTableIsCheckedOnEveryWrite) {
  Load();
  const Ref<LayerInfo> info = app.Find<LayerInfo>("Info");
  info->SetValue("area", "size", "B", "90");  // Not kept, but a name of the model.
  EXPECT_EQ(info->GetValue("area", "size", "B"), "90");
  info->SetValue("area", "size", "G", "430");
  EXPECT_EQ(info->GetValue("area", "size", "G"), "430");
  // Three writes that must fail, each on a different part of the address: the layer name, the
  // category and the key. The log is expected to hold one line for each, in this order.
  info->SetValue("area", "size", "Attic", "1");
  info->SetValue("volume", "size", "G", "1");
  info->SetValue("area", "depth", "G", "1");
  // The table has no entry for the terrace's rooms, which reads as no value and not as an empty
  // text.
  EXPECT_EQ(info->GetValue("area", "rooms", "T"), std::nullopt);
  LayerInfo::Category& area = info->categories.at(0);
  // Writing through the category adds the missing entry. A key it does not know gives false here
  // and adds nothing to the log, unlike the same mistake made through the panel.
  EXPECT_TRUE(area.SetValue("rooms", "T", "2"));
  EXPECT_EQ(area.GetValue("rooms", "T"), "2");
  EXPECT_FALSE(area.SetValue("depth", "T", "1"));
  EXPECT_EQ(app.log.TakeErrors(),
            "Layer name not found : Attic\nCategory not found : volume\nkey name not found : depth\n");
  // Stepping a picker without a model must do no more than log; the two calls together leave a
  // single line.
  picker_->SetLayerModel(nullptr);
  picker_->ControllerNext();
  EXPECT_EQ(app.log.TakeErrors(), "LayerModel is null\n");
}

TEST(LayerPicker, PanelsWithoutItemTemplateSaySoAndMakeNothing) {
  TestApp app;
  app.Load(R"([{"name": "Floors", "components": {"LayerModel": {"layerNames": ["G", "U"]}}},
    {"name": "Facts"}, {"name": "Strip"},
    {"name": "Info", "components": {"LayerInfo": {"targetLayerModel": "#Floors", "parent": "#Facts", "categories": [
      {"name": "area", "term": "{size} m²", "categoryKeys": [{"name": "size", "layerValues": [["U", "310"]]}]}]}}},
    {"name": "Levels", "components": {"LayerLevels": {"layerModel": "#Floors", "parent": "#Strip"}}}])");
  app.Step();
  // One line comes from the panel, naming its category, and one from the strip. The parent of the
  // facts ends up empty and therefore inactive.
  EXPECT_EQ(app.log.TakeErrors(),
            "Info has no item template for the category area\nLevels has no item template for its levels\n");
  EXPECT_TRUE(app.Find("Facts")->Children().empty());
  EXPECT_FALSE(app.Find("Facts")->IsActiveSelf());
  EXPECT_TRUE(app.Find<LayerLevels>("Levels")->items.empty());
}

TEST(LayerPicker, AModelWithoutKeptLayersHidesThePickerAndUntranslatedNamesShowRaw) {
  TestApp app;
  app.Load(R"([{"name": "Empty", "components": {"LayerModel": {"layerNames": ["A"], "layerActiveStateMask": 0}}},
    {"name": "Named", "components": {"LayerModel": {"layerNames": ["Floor/Unknown"], "useTranslation": true}}},
    {"name": "Label", "components": {"Label": {}}},
    {"name": "Layers", "components": {"LayerController": {"defaultModel": "#Named", "layerText": "#Label"}}}])");
  const Ref<LayerController> picker = app.Find<LayerController>("Layers");
  // No term exists for this name, so the label is expected to fall back to the name itself
  // although translation is on.
  picker->SetVisibility(true);
  EXPECT_EQ(app.Find<Label>("Label")->Text(), "Floor/Unknown");
  // Binding the default model at initialisation comes back through the setter, and binds it once.
  EXPECT_EQ(app.Find<LayerModel>("Named")->onLayerChanged.ListenerCount(), 1u);
  // A mask of 0 keeps no layer, so there is nothing to pick and the picker hides itself.
  picker->SetLayerModel(app.Find<LayerModel>("Empty"));
  EXPECT_FALSE(picker->Visibility());
  // Each direction is logged once over the whole test, so binding a model must not repeat a
  // switch.
  EXPECT_EQ(app.log.Count("Visibility : True"), 1);
  EXPECT_EQ(app.log.Count("Visibility : False"), 1);
}

}  // namespace
}  // namespace veltora
