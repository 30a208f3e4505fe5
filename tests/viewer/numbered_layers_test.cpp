/*
 * Covers two ways of switching objects by layer. LayerManager numbers its floors and shows a
 * floor's targets together with those below, adds targets for single floors, and drives a panel,
 * sounds and an event. LayerSystem applies a table that gives each pair of layer and object an
 * action. The tests load scenes from JSON, step or set the layer and read the objects' active
 * flags. Much of the checking concerns the edges: steps at either end, values out of range, a
 * missing panel, and table entries that are duplicated, unknown or edited after the first switch.
 */
#include "viewer/layers/numbered_layers.h"

#include <gmock/gmock.h>

#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text/label.h"
#include "support/sounds.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// Floors 0 to 3 of which each shows its own slab and the ones below; the signs of a floor show on it alone, and a
/// lift is usable on floors 1 to 3.
class NumberedLayers : public testing::Test {
 protected:
  NumberedLayers() {
    // The exclusive lists are matched to floors by position, so empty entries hold the places of
    // floors 0 and 1. Both is listed twice, in the cumulative targets of floor 1 and the exclusive
    // ones of floor 3. Changed starts inactive and is switched on by the change event, which makes
    // it a flag that the tests can reset. Translation is turned off per floor because names count
    // as terms by default.
    app.Load(R"([{"name": "S0"}, {"name": "S1"}, {"name": "S2"}, {"name": "S3"}, {"name": "Sign2"}, {"name": "Both"},
      {"name": "Panel", "components": {"CanvasGroup": {}}, "children": [{"name": "Name", "components": {"Label": {}}}]},
      {"name": "Lift", "components": {"Image": {}, "Button": {}}}, {"name": "Legend"},
      {"name": "Floors", "components": {"AudioSource": {"playOnEnable": false}, "LayerManager": {
        "uiCanvas": "#Panel", "uiTextTarget": "#Name", "source": ".",
        "items": [{"name": "Ground", "useTranslation": false, "targets": ["#S0"]},
                  {"name": "First", "useTranslation": false, "targets": ["#S1", "#Both"]},
                  {"name": "Second", "useTranslation": false, "targets": ["#S2"]},
                  {"name": "Roof", "useTranslation": false, "targets": ["#S3"]}],
        "itemsExclusive": [{}, {}, {"targets": ["#Sign2"]}, {"targets": ["#Both"]}],
        "uiItems": [{"uiTarget": "#Lift", "onlyChangeInteractable": true}, {"uiTarget": "#Legend", "activeLayerList": "0; 2"}],
        "onLayerChange": {"target": "#Changed", "call": "SetActive", "with": true}}}},
      {"name": "Changed", "active": false}])");
    app.Step();
    floors = app.Find<LayerManager>("Floors");
  }
  // The order is the four slabs, then Sign2, then Both; the expected lists depend on it.
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (const char* name : {"S0", "S1", "S2", "S3", "Sign2", "Both"}) shown.push_back(app.Find(name)->IsActiveSelf());
    return shown;
  }

  TestApp app;
  Ref<LayerManager> floors;
};

TEST_F(NumberedLayers, CumulativeLayersShowFromTheirFloorUpAndExclusiveOnesOnTheirFloorOnly) {
  EXPECT_THAT(Shown(), ElementsAre(true, false, false, false, false, false));
  EXPECT_EQ(app.Find<Label>("Panel/Name")->Text(), "Ground");
  // Lift changes its button's interactable state and not its active flag, so it is read from the
  // button. It has no layer list of its own and is off on floor 0.
  EXPECT_FALSE(app.Find<Button>("Lift")->Interactable());
  EXPECT_TRUE(app.Find("Legend")->IsActiveSelf());
  floors->SetLayer(2);
  // Both is on at floor 2 because floor 1 lies below. Its exclusive entry for floor 3 must not
  // switch it off here.
  EXPECT_THAT(Shown(), ElementsAre(true, true, true, false, true, true));
  EXPECT_EQ(app.Find<Label>("Panel/Name")->Text(), "Second");
  EXPECT_TRUE(app.Find<Button>("Lift")->Interactable());
  EXPECT_FALSE(app.Find("Legend")->IsActiveSelf());  // "0; 2" holds " 2", never 2.
  EXPECT_TRUE(app.Find("Changed")->IsActiveSelf());

  app.Find("Changed")->SetActive(false);
  // 2 is the current floor, and -1 and 4 lie outside 0 to 3. None of them is a change, so the flag
  // that was just reset must stay off.
  for (const int ignored : {2, -1, 4}) floors->SetLayer(ignored);
  EXPECT_FALSE(app.Find("Changed")->IsActiveSelf());
  // The first step goes from 2 to 3 and the second is held there. Sign2 goes off again, as it
  // belongs to floor 2 alone.
  floors->NextLayer();
  floors->NextLayer();
  EXPECT_EQ(floors->Current(), 3);
  EXPECT_THAT(Shown(), ElementsAre(true, true, true, true, false, true));
}

TEST_F(NumberedLayers, DisablingShowsTheDefaultFloorAndEnablingTheOneLeft) {
  floors->SetLayer(3);
  // Disabling shows the default floor 0 but keeps 3 as the floor to return to.
  floors->SetEnabled(false);
  EXPECT_THAT(Shown(), ElementsAre(true, false, false, false, false, false));
  // The panel fades, so its deactivation and later its full alpha are read after some time has
  // passed.
  app.StepSeconds(0.2);
  EXPECT_FALSE(app.Find("Panel")->IsActiveSelf());
  floors->SetEnabled(true);
  EXPECT_EQ(floors->Current(), 3);
  app.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(app.Find<CanvasGroup>("Panel")->Alpha(), 1);
}

TEST(LayerManagerNames, AreTranslatedTermsUnlessAFloorSaysOtherwise) {
  TestApp app;
  // Both names have terms, so the untranslated U in the label can come only from its
  // useTranslation flag and not from a missing term.
  app.Write("resources/floors.asset.json",
            R"({"type": "TermSource", "languages": [["English", "en"], ["Français", "fr"]],
    "terms": {"G": ["Ground floor", "Rez-de-chaussée"], "U": ["Upper floor", "Étage"]}})");
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  app.Load(
      R"([{"name": "Panel", "components": {"CanvasGroup": {}}, "children": [{"name": "Name", "components": {"Label": {}}}]},
    {"name": "Floors", "components": {"LayerManager": {"uiCanvas": "#Panel", "uiTextTarget": "#Name",
      "items": [{"name": "G"}, {"name": "U", "useTranslation": false}]}}}])");
  app.Step();
  EXPECT_EQ(app.Find<Label>("Panel/Name")->Text(), "Rez-de-chaussée");
  app.Find<LayerManager>("Floors")->NextLayer();
  EXPECT_EQ(app.Find<Label>("Panel/Name")->Text(), "U");
  // The language outlives this test's app, so it is set back for the tests that follow.
  Localization().SetCurrentLanguage("en");
}

TEST(LayerManagerWithoutPanel, SaysSoAndStillSwitchesTheFloors) {
  TestApp app;
  app.Load(R"([{"name": "S0"}, {"name": "S1"}, {"name": "Floors", "components": {"LayerManager": {
    "items": [{"name": "Ground", "targets": ["#S0"]}, {"name": "First", "targets": ["#S1"]}]}}}])");
  app.Step();
  // The missing panel is reported, but it must not stop the floors from working, which the steps
  // below check.
  EXPECT_EQ(app.log.TakeErrors(), "[LayerManager] Floors needs its panel and its label to show the floors\n");
  const Ref<LayerManager> floors = app.Find<LayerManager>("Floors");
  floors->NextLayer();
  EXPECT_TRUE(app.Find("S1")->IsActiveSelf());
  // Off because the default floor 0 does not include S1; enabling returns to floor 1, where it
  // shows again.
  floors->SetEnabled(false);
  EXPECT_FALSE(app.Find("S1")->IsActiveSelf());
  floors->SetEnabled(true);
  EXPECT_TRUE(app.Find("S1")->IsActiveSelf());
}

TEST(LayerManagerWithoutPanel, RingsUpOrDownAtEachStepEvenWhereItCannotGoFurther) {
  TestApp app;
  // Each sound is a constant level, 0.5 for up and 0.25 for down, so the loudest sample tells
  // which one played.
  app.Write("up.wav", WavFile(48000, 0.05, [](double) { return 0.5; }));
  app.Write("down.wav", WavFile(48000, 0.05, [](double) { return 0.25; }));
  app.Load(R"([{"name": "S0"}, {"name": "S1"}, {"name": "Changed", "active": false},
    {"name": "Floors", "components": {"AudioSource": {"playOnEnable": false}, "LayerManager": {"source": ".",
      "upLayerSound": "@up.wav", "downLayerSound": "@down.wav",
      "items": [{"name": "Ground", "targets": ["#S0"]}, {"name": "First", "targets": ["#S1"]}],
      "onLayerChange": {"target": "#Changed", "call": "SetActive", "with": true}}}}])");
  app.Step();
  // Drops the message about the missing panel, which is not the subject here.
  app.log.TakeErrors();
  const Ref<LayerManager> floors = app.Find<LayerManager>("Floors");
  const auto loudest = [] { return Loudest(0.01); };
  struct Step {
    bool up;
    int floor;
    float heard;
  };
  // The first step goes down from floor 0 and the third goes up from floor 1: neither can move,
  // and both still have to ring.
  for (const auto& [up, floor, heard] : {Step{false, 0, 0.25f}, {true, 1, 0.5f}, {true, 1, 0.5f}, {false, 0, 0.25f}}) {
    up ? floors->NextLayer() : floors->PreviousLayer();
    EXPECT_EQ(floors->Current(), floor);
    EXPECT_NEAR(loudest(), heard, 0.01f) << up << floor;
    // The sounds last 0.05 seconds, so this wait lets one end before the next is measured.
    app.StepSeconds(0.1);
  }
  // Goes up to the top floor, so that the flag reset below can be set again only by an event from
  // the held step.
  floors->NextLayer();
  app.Find("Changed")->SetActive(false);
  floors->NextLayer();
  EXPECT_FALSE(app.Find("Changed")->IsActiveSelf()) << "No change at the top, so no event";
}

TEST(LayerManagerWithoutPanel, StepsFromADefaultFarBeyondEitherEndToTheNearestFloor) {
  // The defaults are the largest and the smallest int, so a plain step of one from them would
  // overflow. The step has to lead to the nearest floor, 1 from above and 0 from below. The values
  // are text because they are pasted into the JSON.
  for (const auto& [defaultLayer, step, shown] : {std::tuple{"2147483647", &LayerManager::NextLayer, "S1"},
                                                  {"-2147483648", &LayerManager::PreviousLayer, "S0"}}) {
    // A fresh app each time, since the default floor is part of the scene being loaded.
    TestApp app;
    app.Load(fmt::format(R"([{{"name": "S0"}}, {{"name": "S1"}}, {{"name": "Floors", "components": {{"LayerManager": {{
      "defaultLayer": {}, "items": [{{"name": "Ground", "targets": ["#S0"]}},
                                    {{"name": "First", "targets": ["#S1"]}}]}}}}}}])",
                         defaultLayer));
    app.Step();
    const Ref<LayerManager> floors = app.Find<LayerManager>("Floors");
    (floors.Get()->*step)();
    EXPECT_TRUE(app.Find(shown)->IsActiveSelf()) << defaultLayer;
    app.log.TakeErrors();  // It has no panel.
  }
}

TEST(LayerSystem, AppliesItsMatrixAndFixesIt) {
  TestApp app;
  // Two layers and three objects call for six entries, and there are seven: Night with C appears
  // twice, two belong to the unknown layer Dusk, and Day with C and Night with B are missing. The
  // mismatch in number is logged once.
  app.Load(R"([{"name": "A"}, {"name": "B", "active": false}, {"name": "C"},
    {"name": "Views", "components": {"LayerSystem": {"layerNames": ["Day", "Night"], "layerObjects": ["#A", "#B", "#C"],
      "layerEntry": [["Day", "#A", "SetOn"], ["Day", "#B", "Toggle"], ["Night", "#A", "SetOff"],
                     ["Night", "#C", "UnChange"], ["Night", "#C", "SetOff"], ["Dusk", "#A", "SetOn"], ["Dusk", "#B"]]}}}])");
  app.Step();
  const Ref<LayerSystem> views = app.Find<LayerSystem>("Views");
  EXPECT_EQ(app.log.Count("Total EntryCount not matching"), 1);
  // B starts inactive, so the first toggle switches it on. This makes repeated application
  // visible, which a plain SetOn would hide.
  views->SetLayer(0);
  EXPECT_TRUE(app.Find("B")->IsActiveSelf());
  views->SetLayer(0);  // Applied again: the toggle toggles again.
  EXPECT_FALSE(app.Find("B")->IsActiveSelf());
  views->SetCurrentLayer(0);  // The properties leave the current layer alone.
  EXPECT_FALSE(app.Find("B")->IsActiveSelf());
  views->SetCurrentLayerName("Day");
  EXPECT_FALSE(app.Find("B")->IsActiveSelf());
  views->SetCurrentLayerName("Night");
  EXPECT_EQ(views->CurrentLayerName(), "Night");
  EXPECT_FALSE(app.Find("A")->IsActiveSelf());
  // Before the table is fixed both entries for Night and C apply: UnChange leaves C on, then
  // SetOff switches it off.
  EXPECT_FALSE(app.Find("C")->IsActiveSelf());
  views->SetLayer(5);
  views->SetCurrentLayerName("Noon");
  EXPECT_TRUE(app.log.Contains("[LayerSystem] Views : Layer id out of range -> 5"));
  EXPECT_TRUE(app.log.Contains("[LayerSystem] Views : canont find layer with name -> Noon"));

  // Fixing drops the Dusk entries and the second of the duplicates, so C keeps UnChange for Night.
  // The missing pairs are added at the end with SetOff, Day before Night.
  views->FixLayerSystemEntries();
  std::vector<std::string> matrix;
  for (const auto& entry : views->layerEntry) {
    // The digit is the action's number: 0 is SetOn, 1 SetOff, 2 Toggle and 3 UnChange. DayB2 is
    // thus the toggle of B in Day.
    matrix.push_back(entry.layerName + entry.layerObject->name + std::to_string(static_cast<int>(entry.action)));
  }
  EXPECT_THAT(matrix, ElementsAre("DayA0", "DayB2", "NightA1", "NightC3", "DayC1", "NightB1"));
  // After the fix each object has one entry per layer, hence two for C. Asked by layer, the
  // entries come in table order, so the added B is last.
  EXPECT_EQ(views->GetEntries(app.Find("C")).size(), 2u);
  std::vector<std::string> night;
  for (const auto& entry : views->GetEntries(std::string("Night"))) night.push_back(entry.layerObject->name);
  EXPECT_THAT(night, ElementsAre("A", "C", "B"));
  EXPECT_FALSE(views->GetEntry("Dusk", app.Find("A"))) << "Cleaned away";
  EXPECT_EQ(views->GetEntry("Night", app.Find("C"))->action, LayerSystem::LayerSytemEntryAction::UnChange);
}

TEST(LayerSystem, EntriesChangedAfterTheFirstSwitchKeepTheirLayer) {
  TestApp app;
  app.Load(R"([{"name": "Lamp"}, {"name": "Views", "components": {"LayerSystem": {"layerNames": ["Day", "Night"],
      "layerObjects": ["#Lamp"], "layerEntry": [["Day", "#Lamp", "SetOn"], ["Night", "#Lamp", "SetOff"]]}}}])");
  const Ref<LayerSystem> views = app.Find<LayerSystem>("Views");
  const Ref<SceneObject> lamp = app.Find("Lamp");
  // This first switch settles which entries belong to which layer; the edits below are made after
  // it on purpose.
  views->SetLayer(1);
  ASSERT_FALSE(lamp->IsActiveSelf());
  // A changed action is seen; an entry added later is not.
  views->layerEntry[1].action = LayerSystem::LayerSytemEntryAction::SetOn;
  // If this entry were applied, it would come after the changed one and leave the lamp off.
  views->layerEntry.push_back({"Night", lamp, LayerSystem::LayerSytemEntryAction::SetOff});
  views->SetLayer(1);
  EXPECT_TRUE(lamp->IsActiveSelf());
  // With the day's entry removed, the night's moves into its place: the day still switches the lamp on.
  views->layerEntry[1].action = LayerSystem::LayerSytemEntryAction::SetOff;
  views->SetLayer(1);
  // Asserted because the last check proves something only if the lamp is off beforehand.
  ASSERT_FALSE(lamp->IsActiveSelf());
  views->layerEntry.erase(views->layerEntry.begin());
  // Position 0 now holds a night entry with SetOff. A switch that went by position alone would
  // apply it and leave the lamp off.
  views->SetLayer(0);
  EXPECT_TRUE(lamp->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
