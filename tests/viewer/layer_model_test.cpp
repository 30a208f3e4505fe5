/*
 * Checks a model that selects one of several named layers and switches target objects to suit it.
 * A mask first drops names; the value is an index among the kept names, while visibility masks use
 * the bits of the original positions, so kept index 2 can mean bit 3. The fixture loads a scene,
 * optionally with a shared variable that carries the value, and then counts announcements. Tests
 * set or step the value and compare index, name, objects shown and count.
 */
#include "viewer/layers/layer_model.h"

#include <gmock/gmock.h>

#include "engine/ui/controls/button.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// Floors A, B, C, D of which C is left out, with one object shown on each floor and a button usable on B only.
class LayerModels : public testing::Test {
 protected:
  /// Starts afresh each time.
  void Load(std::string_view fields, bool shared = false) {
    // Lets go of the old model and app before the new one is built, so that two apps don't exist
    // side by side.
    model = nullptr;
    app.reset();
    app = std::make_unique<TestApp>();
    announced = 0;
    // Mask 11 is 8 + 2 + 1, the bits of A, B and D. The text in fields follows the layers array
    // inside the LayerModel and therefore begins with a comma.
    app->Load(fmt::format(R"({{"assets": {{"floor": {{"type": "IntVariable", "defaultValue": 9}}}}, "objects": [
      {{"name": "OnA"}}, {{"name": "OnB"}}, {{"name": "OnC"}}, {{"name": "OnD"}},
      {{"name": "Lift", "components": {{"Image": {{}}, "Button": {{}}}}}},
      {{"name": "Model", "components": {{"LayerModel": {{"layerNames": ["A", "B", "C", "D"], "layerActiveStateMask": 11,
        "layers": [{{"target": "#OnA", "visibilityMask": 1}}, {{"target": "#OnB", "visibilityMask": 2}},
                   {{"target": "#OnC", "visibilityMask": 4}}, {{"target": "#OnD", "visibilityMask": 8}},
                   {{"target": "#Lift", "visibilityMask": 2, "setUiInteractable": true}}]{}{}}}}}}}]}})",
                          shared ? R"(, "layerVariable": "@#floor")" : "", fields));
    model = app->Find<LayerModel>("Model");
    // Added after the load, so what the model announces while starting isn't counted.
    model->onLayerChanged.Add(&counter, [this] { ++announced; });
  }
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (const char* name : {"OnA", "OnB", "OnD"}) shown.push_back(app->Find(name)->IsActiveSelf());
    return shown;
  }
  bool LiftUsable() const { return app->Find<Button>("Lift")->Interactable(); }

  std::unique_ptr<TestApp> app;
  Ref<LayerModel> model;
  Object counter;
  int announced = 0;
};

TEST_F(LayerModels, KeptLayersAreCountedAndSwitchTheirTargets) {
  Load("");
  EXPECT_EQ(model->Count(), 3);
  EXPECT_THAT(model->FilteredLayerName(), ElementsAre("A", "B", "D"));
  // The default -1 is the last kept layer, D, while the value stays -1.
  EXPECT_EQ(model->Value(), -1);
  // -1 stands for kept index 2, which is original position 3, so the object with mask 8 is shown.
  EXPECT_EQ(model->LayerName(), "D");
  EXPECT_THAT(Shown(), ElementsAre(false, false, true));
  EXPECT_FALSE(app->Find("OnC")->IsActiveSelf());
  // With setUiInteractable the object stays active and its button alone is switched; the layer
  // isn't B, so it can't be used.
  EXPECT_TRUE(app->Find("Lift")->IsActiveSelf());
  EXPECT_FALSE(LiftUsable());

  model->SetValue(1);
  EXPECT_THAT(Shown(), ElementsAre(false, true, false));
  EXPECT_TRUE(LiftUsable());
  EXPECT_EQ(announced, 1);
  model->SetValue(1);
  EXPECT_EQ(announced, 1);
  // Three layers are kept, so 7 is held at 2, and -5 is raised to -1 rather than 0.
  model->SetValue(7);
  EXPECT_EQ(model->Value(), 2);
  model->SetValue(-5);
  EXPECT_EQ(model->Value(), -1);
}

TEST_F(LayerModels, StepsStopAtTheEndsUnlessTheyLoop) {
  struct Case {
    bool looping;
    int from;
    int afterNext, afterPrevious;
    bool hasNext, hasPrevious;
  };
  // From -1 the model steps as from 2: no next, and previous is 1. Looping joins the ends, so next
  // of 2 is 0 and previous of 0 is 2.
  for (const Case& c :
       {Case{false, 2, 2, 1, false, true}, Case{true, 2, 0, 1, true, true}, Case{false, 0, 1, 0, true, false},
        Case{true, 0, 1, 2, true, true}, Case{false, -1, 2, 1, false, true}}) {
    SCOPED_TRACE(testing::Message() << "looping " << c.looping << " from " << c.from);
    Load(c.looping ? R"(, "isLooping": true)" : "");
    model->SetValue(c.from);
    EXPECT_EQ(model->HasNext(), c.hasNext);
    EXPECT_EQ(model->HasPrevious(), c.hasPrevious);
    model->Next();
    EXPECT_EQ(model->Value(), c.afterNext);
    model->SetValue(c.from);
    model->Previous();
    EXPECT_EQ(model->Value(), c.afterPrevious);
  }
}

TEST_F(LayerModels, NextFromTheLastLayerReadAsMinusOneAppliesAndAnnouncesIt) {
  Load("");
  model->Next();
  // The layer shown is D before and after, yet -1 becoming 2 counts as a change.
  EXPECT_EQ(model->Value(), 2);
  EXPECT_EQ(announced, 1);
  EXPECT_THAT(Shown(), ElementsAre(false, false, true));
}

TEST_F(LayerModels, DisablingShowsTheDefaultAndEnablingBringsBackTheChoice) {
  Load(R"(, "defaultLayer": 0)");
  model->SetValue(2);
  announced = 0;
  model->SetEnabled(false);
  EXPECT_EQ(announced, 1);
  EXPECT_THAT(Shown(), ElementsAre(true, false, false));
  model->SetEnabled(true);
  EXPECT_EQ(model->Value(), 2);
  EXPECT_EQ(announced, 3);
  EXPECT_THAT(Shown(), ElementsAre(false, false, true));
}

TEST_F(LayerModels, ASharedVariableCarriesTheLayerBothWays) {
  Load("", true);
  const Ref<IntVariable> floor = model->layerVariable;
  // The variable starts at 9, which is clamped when read; the start shows the last kept layer.
  EXPECT_EQ(floor->Value(), -1);
  EXPECT_THAT(Shown(), ElementsAre(false, false, true));
  floor->SetValue(0);
  EXPECT_EQ(model->LayerName(), "A");
  EXPECT_THAT(Shown(), ElementsAre(true, false, false));
  EXPECT_EQ(announced, 1);
  model->SetValue(1);
  EXPECT_EQ(floor->Value(), 1);
  EXPECT_THAT(Shown(), ElementsAre(false, true, false));

  // Disabled, it restores the default through the variable, then follows it no more.
  model->SetEnabled(false);
  EXPECT_EQ(floor->Value(), -1);
  EXPECT_THAT(Shown(), ElementsAre(false, false, true));
  floor->SetValue(0);
  EXPECT_THAT(Shown(), ElementsAre(false, false, true));
  model->SetEnabled(true);
  // The choice from before the disabling wins over the 0 written to the variable meanwhile.
  EXPECT_EQ(model->Value(), 1);
  EXPECT_THAT(Shown(), ElementsAre(false, true, false));
}

TEST_F(LayerModels, ListenersFindTheLayerAppliedBeforeTheyHearOfIt) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "own");
    Load("", shared);
    std::vector<std::string> heard;
    const Object listener;  // gone before the next start
    // Joins index, name and whether OnA is active, so 0A+ shows that all three were up to date
    // when the listener ran.
    model->onLayerChanged.Add(&listener, [this, &heard] {
      heard.push_back(std::to_string(model->Value()) + model->LayerName() +
                      (app->Find("OnA")->IsActiveSelf() ? "+" : "-"));
    });
    model->SetValue(0);
    model->Next();
    EXPECT_THAT(heard, ElementsAre("0A+", "1B-"));
  }
}

TEST_F(LayerModels, AnOutOfRangeDefaultOrSharedStartIsClamped) {
  Load(R"(, "defaultLayer": 12)");
  EXPECT_EQ(model->Value(), 2);
  EXPECT_THAT(Shown(), ElementsAre(false, false, true));
  // The variable's 9 is now used as the start and clamped to 2; without this flag the start writes
  // -1 over it.
  Load(R"(, "useVariableValueAtStart": true)", true);
  EXPECT_EQ(model->Value(), 2);
  EXPECT_EQ(model->LayerName(), "D");
}

TEST(LayerModel, ANeverEnabledModelStartsOnReadingAndWritesTheLastKeptIndexIntoItsVariable) {
  TestApp app;
  app.Load(R"({"assets": {"floor": {"type": "IntVariable", "defaultValue": 0}}, "objects": [
    {"name": "Plain"}, {"name": "Model", "active": false, "components": {"LayerModel": {
      "layerNames": ["A", "B", "C"], "layerVariable": "@#floor",
      "layers": [{"target": "#Plain", "visibilityMask": 1, "setUiInteractable": true}]}}}]})");
  const Ref<LayerModel> model = app.Find<LayerModel>("Model");
  EXPECT_THAT(model->FilteredLayerName(), ElementsAre("A", "B", "C"));
  // Reading the names was enough to start the inactive model. It leaves the plain index 2, where
  // an enabled start leaves -1.
  EXPECT_EQ(model->layerVariable->Value(), 2);

  // Without a control to make usable, the switch falls back on the object itself.
  app.Find("Model")->SetActive(true);
  EXPECT_FALSE(app.Find("Plain")->IsActiveSelf());
  model->SetValue(0);
  EXPECT_TRUE(app.Find("Plain")->IsActiveSelf());
}

TEST(LayerModel, NamesSixtyFourApartShareTheirBits) {
  TestApp app;
  std::vector<std::string> names;
  // 66 names reach two past the 64 bits of a mask, so position 64 uses bit 0 and 65 uses bit 1.
  // Mask 1 therefore keeps L0 and L64.
  for (int raw = 0; raw < 66; ++raw) names.push_back(fmt::format("\"L{}\"", raw));
  app.Load(
      fmt::format(R"([{{"name": "First"}}, {{"name": "Second"}}, {{"name": "Model", "components": {{"LayerModel": {{
    "layerNames": [{}], "layerActiveStateMask": 1, "defaultLayer": 0,
    "layers": [{{"target": "#First", "visibilityMask": 1}}, {{"target": "#Second", "visibilityMask": 2}}]}}}}}}])",
                  fmt::join(names, ", ")));
  const Ref<LayerModel> model = app.Find<LayerModel>("Model");
  EXPECT_THAT(model->FilteredLayerName(), ElementsAre("L0", "L64"));
  model->SetValue(1);
  EXPECT_EQ(model->LayerName(), "L64");
  EXPECT_TRUE(app.Find("First")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Second")->IsActiveSelf());
  // Takes an original position, not a kept index: 65 - 64 = 1 is the bit of Second, although L65
  // isn't kept.
  model->ShowDebug(65);
  EXPECT_FALSE(app.Find("First")->IsActiveSelf());
  EXPECT_TRUE(app.Find("Second")->IsActiveSelf());
}

TEST(LayerModel, WithoutKeptLayersItSwitchesAndAnnouncesNothing) {
  TestApp app;
  // The mask keeps bit 1 alone and the one name sits at bit 0, so no layer remains. The second
  // entry has no target and has to be passed over.
  app.Load(R"([{"name": "Part"}, {"name": "Model", "components": {"LayerModel": {"layerNames": ["A"],
    "layerActiveStateMask": 2, "layers": [{"target": "#Part"}, {}]}}}])");
  const Ref<LayerModel> model = app.Find<LayerModel>("Model");
  Object counter;
  int announced = 0;
  model->onLayerChanged.Add(&counter, [&] { ++announced; });
  model->Next();
  model->Previous();
  model->SetValue(3);
  EXPECT_EQ(model->Count(), 0);
  EXPECT_EQ(model->Value(), -1);
  EXPECT_EQ(model->LayerName(), "");
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(app.Find("Part")->IsActiveSelf());
  // Works without kept layers, since it goes by original position.
  model->ShowDebug(0);
  EXPECT_FALSE(app.Find("Part")->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
