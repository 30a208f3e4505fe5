/*
 * Tests storing and restoring baked lighting, switching between lighting scenarios, loading sets
 * of scenes, following a scene name held in a variable, and laying out a probe grid. Small scenes
 * are written as JSON and loaded into a test app, which is stepped frame by frame while loads and
 * fades run. The lighting slot, the scene list and the physics state are shared by the whole app,
 * so tests set them directly and read the outcome back from them, from renderer indices, from the
 * fade panel's alpha and from the log.
 */
#include <gmock/gmock.h>

#include "engine/formats/image.h"
#include "engine/physics/physics.h"
#include "engine/render/components/terrain.h"
#include "engine/ui/canvas/canvas_group.h"
#include "shell/lighting/auto_load_scene.h"
#include "shell/lighting/level_lightmap_data.h"
#include "support/test_app.h"

namespace veltora {
namespace {

// A scene can be found before its load has finished, so being listed is not enough; a name that is
// not found counts as not loaded.
bool IsLoaded(std::string_view name) {
  const Ref<Scene> scene = Scenes().Find(name);
  return scene && scene->IsLoaded();
}

// The pixels don't matter: the tests tell one lightmap from another by the texture's name alone.
Ref<Texture> Picture(std::string name) {
  const Ref<Texture> texture = MakeAsset<Texture>(Bitmap(2, 2));
  texture->name = std::move(name);
  return texture;
}

// A format string, so doubled braces stand for single ones and {0} takes the suffix: "A" gives an
// object named BoxA. Lightmap index 0 makes the box count as lightmapped.
constexpr std::string_view kLitBox = R"([{{"name": "Box{0}", "components": {{"MeshFilter": "@builtin/Cube",
                                          "MeshRenderer": {{"lightmapIndex": 0}}, "AutoLoadBakingData": {{}}}}}}])";

TEST(BakedLightingData, TheActiveScenesDataSetsTheLightmapsAndEveryScenePlacesItsOwnRenderers) {
  TestApp app;
  const Ref<Scene> a = app.Load(fmt::format(fmt::runtime(kLitBox), "A"));
  app.Load(fmt::format(fmt::runtime(kLitBox), "B"));
  // Lightmaps are stored with the active scene's data only. A is made active here, so BoxB's
  // record holds renderers but no lightmaps.
  Scenes().SetActive(a);
  Slot<Lighting>().lightmaps = {{Picture("day")}};
  Slot<Lighting>().lightmapsMode = LightmapsMode::CombinedDirectional;
  app.Find<MeshRenderer>("BoxA")->lightmapScaleOffset = {0.5f, 0.5f, 0, 0};
  AutoLoadBakingData::sStoreLightmapInfos("day");
  const Ref<AutoLoadBakingData> inB = app.Find<AutoLoadBakingData>("BoxB");
  EXPECT_TRUE(inB->myScenesLightingData.at(0).lightingScenariosData.lightmaps.empty());

  // The slot is emptied and both boxes get index 3, which no scenario stores, so a restored value
  // can't be confused with a leftover. "night" was never stored and must leave that 3 alone.
  Slot<Lighting>() = {};
  for (const char* box : {"BoxA", "BoxB"}) app.Find<MeshRenderer>(box)->lightmapIndex = 3;
  AutoLoadBakingData::sLoadLightingScenario("night");
  EXPECT_EQ(app.Find<MeshRenderer>("BoxA")->lightmapIndex, 3);

  AutoLoadBakingData::sLoadLightingScenario("day");
  ASSERT_EQ(Slot<Lighting>().lightmaps.size(), 1u);
  EXPECT_EQ(Slot<Lighting>().lightmaps[0].color->name, "day");
  EXPECT_EQ(Slot<Lighting>().lightmapsMode, LightmapsMode::CombinedDirectional);
  EXPECT_EQ(app.Find<MeshRenderer>("BoxB")->lightmapIndex, 0);
  EXPECT_EQ(app.Find<MeshRenderer>("BoxA")->lightmapScaleOffset, Vec4(0.5f, 0.5f, 0, 0));
  // BoxB's record for "day" has no lightmaps, but its scene is not the active one, so that is no
  // cause for the message.
  EXPECT_EQ(app.log.Count("No lightmaps stored in scenario"), 0);

  // Capturing again under the same name replaces that scenario in its place.
  inB->myScenesLightingData.insert(inB->myScenesLightingData.begin(), LightingSceneItem{"dusk", {}});
  // Index -1 takes the box out of the lightmapped renderers. The new capture must therefore end
  // with an empty renderer list; a merge with the earlier "day" would keep the old entry. With
  // "dusk" put in front, "day" has to stay at position 1.
  app.Find<MeshRenderer>("BoxB")->lightmapIndex = -1;
  inB->StoreLightmapInfos("day");
  ASSERT_EQ(inB->myScenesLightingData.size(), 2u);
  EXPECT_EQ(inB->myScenesLightingData[1].sceneName, "day");
  EXPECT_TRUE(inB->myScenesLightingData[1].lightingScenariosData.rendererInfos.empty());
}

TEST(BakedLightingData, AShadowMaskGoesBackToItsOwnLightmapAndStoredScenariosAreClearedByName) {
  TestApp app;
  app.Load(fmt::format(fmt::runtime(kLitBox), "A"));
  const Ref<AutoLoadBakingData> data = app.Find<AutoLoadBakingData>("BoxA");
  data->verbose = true;
  // Only the second lightmap has a shadow mask. If masks were packed into a list without gaps, the
  // restore would hand this one to the first lightmap.
  Slot<Lighting>().lightmaps = {{Picture("near")}, {Picture("far"), nullptr, Picture("far mask")}};
  for (const std::string name : {"day", "dusk", "night"}) data->StoreLightmapInfos(name);
  EXPECT_EQ(app.log.Count("Storing data for lighting scenario "), 3);
  EXPECT_TRUE(app.log.Contains("lightmaps count 2"));

  Slot<Lighting>() = {};
  data->LoadLightingScenario("dusk");
  ASSERT_EQ(Slot<Lighting>().lightmaps.size(), 2u);
  EXPECT_FALSE(Slot<Lighting>().lightmaps[0].shadowMask);
  ASSERT_TRUE(Slot<Lighting>().lightmaps[1].shadowMask);
  EXPECT_EQ(Slot<Lighting>().lightmaps[1].shadowMask->name, "far mask");

  // Reads the list afresh at each call, so the same lambda shows it after both clears.
  const auto names = [&] {
    std::vector<std::string> kept;
    for (const LightingSceneItem& item : data->myScenesLightingData) kept.push_back(item.sceneName);
    return kept;
  };
  // The names passed are the ones to keep. Of day, dusk and night, only "dusk" goes; the survivors
  // stay in stored order, not argument order, and "noon", which was never stored, adds nothing.
  AutoLoadBakingData::sClearLightmapInfos({"night", "day", "noon"});
  EXPECT_THAT(names(), testing::ElementsAre("day", "night"));
  // With no names given, nothing is kept.
  AutoLoadBakingData::sClearLightmapInfos();
  EXPECT_TRUE(names().empty());
}

TEST(BakedLightingData, ALightmappedTerrainIsCountedRecordedAndAppliedBesideTheMeshes) {
  TestApp app;
  app.Load(R"([{"name": "Box1", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"lightmapIndex": 0}}},
    {"name": "Box2", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"lightmapIndex": 0}}},
    {"name": "Box3", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"lightmapIndex": 1}}},
    {"name": "Lawn", "components": {"Terrain": {"lightmapIndex": 1, "lightmapScaleOffset": [0.5, 0.25, 0.5, 0]},
                                    "AutoLoadBakingData": {}}}])");
  AutoLoadBakingData::sStoreLightmapInfos("day");
  // The count takes in the terrain: three boxes and one lawn make 4, though the message speaks of
  // mesh renderers.
  EXPECT_TRUE(app.log.Contains("stored info for 4 meshrenderers -> "));
  const Ref<AutoLoadBakingData> data = app.Find<AutoLoadBakingData>("Lawn");
  const std::vector<RendererInfo>& infos = data->myScenesLightingData.at(0).lightingScenariosData.rendererInfos;
  ASSERT_EQ(infos.size(), 4u);
  const Ref<Terrain> lawn = app.Find<Terrain>("Lawn");
  // The terrain's record comes after the three meshes, at index 3. It fills the terrain field and
  // leaves the renderer null.
  EXPECT_EQ(infos[3].terrain, lawn);
  EXPECT_FALSE(infos[3].renderer);

  // Moves both values away from what was stored, so the checks below can pass only if the load
  // wrote them back.
  lawn->lightmapIndex = -1;
  lawn->lightmapScaleOffset = {1, 1, 0, 0};
  AutoLoadBakingData::sLoadLightingScenario("day");
  EXPECT_EQ(lawn->lightmapIndex, 1);
  EXPECT_EQ(lawn->lightmapScaleOffset, Vec4(0.5f, 0.25f, 0.5f, 0));
  // The terrain's record has a null renderer by design, so applying it must not be reported as a
  // lost renderer.
  EXPECT_FALSE(app.log.Contains("Find null Renderer"));
}

TEST(BakedLightingData, RenderersUnderAnInactiveTopObjectAreNeitherCountedNorRecorded) {
  TestApp app;
  app.Load(R"([{"name": "Shown", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"lightmapIndex": 0},
                                                "AutoLoadBakingData": {}}},
               {"name": "Hidden", "active": false, "components": {"MeshFilter": "@builtin/Cube",
                                                                  "MeshRenderer": {"lightmapIndex": 0}},
                "children": [{"name": "Part", "components": {"MeshFilter": "@builtin/Cube",
                                                             "MeshRenderer": {"lightmapIndex": 0}}}]}])");
  // Three renderers have index 0, but Hidden is inactive and Part sits beneath it, so only Shown
  // is left to count.
  AutoLoadBakingData::sStoreLightmapInfos("day");
  EXPECT_TRUE(app.log.Contains("stored info for 1 meshrenderers -> "));
  const std::vector<RendererInfo>& infos =
      app.Find<AutoLoadBakingData>("Shown")->myScenesLightingData.at(0).lightingScenariosData.rendererInfos;
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].renderer, app.Find<MeshRenderer>("Shown"));
}

TEST(BakedLightingData, AScenarioNamedAfterALoadedSceneWarnsAndIsStillApplied) {
  TestApp app;
  const Ref<Scene> a = app.Load(fmt::format(fmt::runtime(kLitBox), "A"));
  // An empty scenario under the loaded scene's own name. The first message is only a warning; the
  // second, about missing lightmaps, shows that the load went on after it.
  app.Find<AutoLoadBakingData>("BoxA")->myScenesLightingData = {{a->Name(), {}}};
  AutoLoadBakingData::sLoadLightingScenario(a->Name());
  EXPECT_TRUE(app.log.Contains("LoadLightingScenario scene is already loader : " + a->Name() + " -> " + a->Name()));
  EXPECT_TRUE(app.log.Contains("No lightmaps stored in scenario " + a->Name() + " -> " + a->Name()));
}

TEST(BakedLightingData, ProbesAreCapturedFromTheActiveSceneAndAppliedOnlyWhenTheCountsAgree) {
  TestApp app;
  app.Load(R"([{"name": "Box", "components": {"AutoLoadBakingData": {"myScenesLightingData": [
                 {"sceneName": "day", "lightingScenariosData": {"lightProbes": [{"coefficients": [0.5, 0, 0, 0, 0, 0, 0,
                   0, 0, 0.25]}]}}]}}}])");
  app.Step();
  const Ref<AutoLoadBakingData> data = app.Find<AutoLoadBakingData>("Box");
  // One live probe against one stored, so the counts agree. The stored list has only ten numbers
  // and is filled up with zeros to 27, nine for each colour: index 0 becomes 0.5, index 9 becomes
  // 0.25 and index 26 stays 0.
  Slot<Lighting>().lightProbes = {{{0, 1, 0}, std::vector<float>(27)}};
  data->LoadLightProbes(data->myScenesLightingData.at(0));
  const std::vector<float>& applied = Slot<Lighting>().lightProbes.at(0).coefficients;
  ASSERT_EQ(applied.size(), 27u);
  EXPECT_EQ(applied[0], 0.5f);
  EXPECT_EQ(applied[9], 0.25f) << "The first coefficient of green";
  EXPECT_EQ(applied[26], 0);

  // Two live probes now face one stored, so the load must refuse before writing anything. Growing
  // the list may move its elements, so the reference taken above must not be read from here on.
  Slot<Lighting>().lightProbes.push_back({{0, 2, 0}, {}});
  data->LoadLightProbes(data->myScenesLightingData.at(0));
  EXPECT_TRUE(app.log.Contains("Warning, error when trying to load lightprobes for scenario "));
  EXPECT_TRUE(Slot<Lighting>().lightProbes.at(1).coefficients.empty()) << "Nothing is half applied";

  // Gives the second probe a full set of values to capture. The first still holds what was applied
  // earlier, so its 0.25 at index 9 makes the whole round trip from stored to live and back to
  // stored.
  Slot<Lighting>().lightProbes.at(1).coefficients.assign(27, 0.125f);
  data->StoreLightmapInfos("night");
  const std::vector<SphericalHarmonics>& stored = data->myScenesLightingData.at(1).lightingScenariosData.lightProbes;
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].coefficients.at(9), 0.25f);
  EXPECT_EQ(stored[1].coefficients.at(26), 0.125f);
}

// ---------------------------------------------------------------------------------------------------------------------

class LightingSwitches : public testing::Test {
 protected:
  // The day and night scenes bring an ambient colour but keep the baked lighting, so their
  // SceneLighting must not displace the lightmaps a scenario has set. own.png is the lightmap a
  // content scene brings for itself.
  void SetUp() override {
    app.Write("own.png", EncodePng(Bitmap(2, 2)));
    for (const char* name : {"day", "night"}) {
      app.Write(fmt::format("{}.scene.json", name),
                fmt::format(R"([{{"name": "{}Light", "components": {{"SceneLighting": {{"keepBakedLighting": true,
                                   "settings": {{"ambientColor": "#102030"}}}}}}}}])",
                            name));
    }
  }
  // The argument is a piece of JSON spliced in after sceneNameRef, so it is either empty or starts
  // with a comma. Switch is loaded inactive because its scenarios refer to a live renderer and to
  // textures made here; they must be filled in before it first runs.
  void Load(std::string_view panel) {
    app.Load(fmt::format(R"({{"assets": {{"lighting": {{"type": "StringVariable", "defaultValue": "day"}}}},
                             "objects": [{{"name": "Box", "components": {{"MeshFilter": "@builtin/Cube",
                                           "MeshRenderer": {{}}}}}},
                               {{"name": "Panel", "active": false, "components": {{"CanvasGroup": {{}}}}}},
                               {{"name": "Own", "components": {{"SceneLighting": {{"settings": {{
                                 "lightmaps": [{{"color": "@own"}}]}}}}}}}},
                               {{"name": "Switch", "active": false, "components": {{"LevelLightmapData": {{
                                 "sceneNameRef": "@#lighting"{}}}}}}}]}})",
                         panel));
    const Ref<MeshRenderer> box = app.Find<MeshRenderer>("Box");
    switcher = app.Find<LevelLightmapData>("Switch");
    // Day gives the box index 0 and night index 1, so the box's index shows which scenario was
    // applied last.
    for (const auto& [name, index] : {std::pair{"day", 0}, {"night", 1}}) {
      LightingSceneItem& item = switcher->myScenes.emplace_back();
      item.sceneName = name;
      item.lightingScenariosData.lightmaps = {Picture(name)};
      item.lightingScenariosData.rendererInfos = {{box, nullptr, index, {1, 1, 0, 0}}};
    }
    // Activation starts the first switch, to the variable's default "day". Tests therefore return
    // from Load with that switch already under way.
    app.Find("Switch")->SetActive(true);
  }
  // An empty string means that there are no lightmaps at all; otherwise the first one's name
  // stands for the set.
  std::string Lightmap() const {
    const auto& lightmaps = Slot<Lighting>().lightmaps;
    return lightmaps.empty() ? "" : lightmaps[0].color->name;
  }

  TestApp app;
  Ref<LevelLightmapData> switcher;
};

TEST_F(LightingSwitches, ChoosingAScenarioLoadsItsSceneInPlaceOfTheOtherWithItsLightmaps) {
  Load("");
  // The content scene lit itself until the switch; its lightmaps give way to the scenario's.
  EXPECT_EQ(Lightmap(), "day");
  ASSERT_TRUE(app.StepUntil([] { return IsLoaded("day") && Scenes().Active().Name() == "day"; }));
  EXPECT_EQ(Lightmap(), "day");
  // Lets the first switch run out, so that the change below is taken up at once.
  app.StepSeconds(0.2);
  switcher->sceneNameRef.Variable->SetValue("night");
  // Without a panel the scenario is applied within SetValue itself, before the night scene has
  // loaded.
  EXPECT_EQ(app.Find<MeshRenderer>("Box")->lightmapIndex, 1);
  ASSERT_TRUE(app.StepUntil([] { return IsLoaded("night") && !IsLoaded("day"); }));
  app.Step();
  EXPECT_EQ(Scenes().Active().Name(), "night");
  EXPECT_EQ(Lightmap(), "night");
  // The blue part of #102030 comes from the night scene's own settings, which apply although its
  // baked lighting was left alone.
  EXPECT_NEAR(Slot<Lighting>().ambientColor.b, 0x30 / 255.0f, 0.01f);

  // The scenario already shown: nothing is loaded again.
  app.StepSeconds(0.2);
  switcher->LoadLightingScenario("night");
  app.Step(3);
  EXPECT_EQ(Lightmap(), "night");
}

TEST_F(LightingSwitches, QuickChangesEndOnTheLastChoiceWithItsSceneAloneAndItsLightmaps) {
  Load("");
  ASSERT_TRUE(app.StepUntil([&] { return IsLoaded("day") && !switcher->IsSwitching(); }));
  // Each choice a frame after the one before, as quick taps on the day and night buttons give them; each run starts
  // from where the one before ended.
  for (const std::vector<std::string>& choices :
       {std::vector<std::string>{"night", "day"}, {"night", "day", "night"}, {"day", "night", "day"}}) {
    SCOPED_TRACE(std::to_string(choices.size()) + " choices ending on " + choices.back());
    // The three runs go from day back to day, from day to night, and from night to day, so the
    // last choice is sometimes the scenario the run started from.
    for (const std::string& choice : choices) {
      switcher->sceneNameRef.Variable->SetValue(choice);
      app.Step();
    }
    ASSERT_TRUE(app.StepUntil([&] { return !switcher->IsSwitching(); }));
    const std::string& last = choices.back();
    EXPECT_EQ(Scenes().Active().Name(), last);
    // Finding the scene by name would hide a second copy, so the loaded ones are counted.
    EXPECT_EQ(std::ranges::count(Scenes().Loaded(), last, &Scene::Name), 1);
    EXPECT_FALSE(IsLoaded(last == "day" ? "night" : "day"));
    EXPECT_EQ(Lightmap(), last);
  }
}

TEST_F(LightingSwitches, LeavingAtNightForASceneWithoutLightingTakesTheNightLightmapsAway) {
  Load("");
  ASSERT_TRUE(app.StepUntil([] { return IsLoaded("day"); }));
  app.StepSeconds(0.2);
  switcher->sceneNameRef.Variable->SetValue("night");
  ASSERT_TRUE(app.StepUntil([] { return IsLoaded("night") && !IsLoaded("day"); }));
  app.StepSeconds(0.2);
  app.Write("bare.scene.json", R"([{"name": "Bare"}])");
  // Single replaces the loaded scenes, the one holding the switch among them. Nothing in the new
  // scene sets lighting, so the night lightmaps would linger unless they were cleared on the way
  // out.
  Scenes().Load("bare", LoadMode::Single);
  app.Step();
  EXPECT_EQ(Lightmap(), "");

  // A scene that brings its own keeps them.
  app.Load(R"([{"name": "Lit", "components": {"SceneLighting": {"settings": {"lightmaps": [{"color": "@own"}]}}}}])");
  // The lightmaps that go away must be the scenario's only; those set by the incoming scene have
  // to survive the same clean-up.
  app.Step();
  EXPECT_EQ(Lightmap(), "own");
}

TEST_F(LightingSwitches, ASwitchThatADisableStoppedInMidLoadIsFinishedWithoutASecondCopy) {
  Load("");
  // Day is still loading at this point. Enabling starts a switch to day again, which has to take
  // over the load in progress rather than begin another.
  switcher->SetEnabled(false);
  switcher->SetEnabled(true);
  ASSERT_TRUE(app.StepUntil([] { return Scenes().Active().Name() == "day"; }));
  // Extra time for a second copy to turn up, should one have been started.
  app.StepSeconds(0.3);
  EXPECT_EQ(std::ranges::count(Scenes().Loaded(), std::string("day"), &Scene::Name), 1);
  EXPECT_FALSE(switcher->IsSwitching());

  // Stopped while night is on its way, and back to day: night is not left behind.
  switcher->sceneNameRef.Variable->SetValue("night");
  // Two frames put the disable in the middle of night's load.
  app.Step(2);
  switcher->SetEnabled(false);
  // The variable changes while the component is off, so enabling must go by its current value and
  // still deal with the night scene that is on its way.
  switcher->sceneNameRef.Variable->SetValue("day");
  switcher->SetEnabled(true);
  ASSERT_TRUE(app.StepUntil([&] { return !switcher->IsSwitching(); }));
  app.Step(3);
  EXPECT_FALSE(IsLoaded("night"));
  EXPECT_EQ(Scenes().Active().Name(), "day");
  EXPECT_EQ(Lightmap(), "day");
}

TEST_F(LightingSwitches, ThePanelCoversTheSwitchAndADisableInMidSwitchLetsTheNextOneThrough) {
  Load(R"(, "fadePanel": "#Panel:CanvasGroup")");
  const Ref<CanvasGroup> panel = app.Find<CanvasGroup>("Panel");
  // The first switch covers the view at once, with no fade-in, but the scenario waits: the
  // lightmaps are still the content scene's own until 0.3 s have passed.
  EXPECT_EQ(panel->Alpha(), 1);
  EXPECT_EQ(Lightmap(), "own");
  app.StepSeconds(0.31);
  EXPECT_EQ(Lightmap(), "day");
  app.StepSeconds(0.5);
  EXPECT_FALSE(panel->Owner().IsActiveSelf());

  switcher->sceneNameRef.Variable->SetValue("night");
  // 0.1 s is inside the 0.3 s fade-in, so the disable interrupts the switch before night has been
  // applied.
  app.StepSeconds(0.1);
  switcher->SetEnabled(false);
  switcher->SetEnabled(true);
  EXPECT_TRUE(switcher->IsSwitching());
  // A whole switch takes about 0.75 s, so one second is enough for the restarted one to finish.
  app.StepSeconds(1);
  EXPECT_FALSE(switcher->IsSwitching());
  switcher->sceneNameRef.Variable->SetValue("day");
  // If the interrupted switch had left its running state behind, this change would not be able to
  // start.
  EXPECT_TRUE(switcher->IsSwitching());
}

TEST_F(LightingSwitches, APanelDestroyedInMidSwitchEndsThatSwitchAndLetsTheNextOneThrough) {
  Load(R"(, "fadePanel": "#Panel:CanvasGroup")");
  app.StepSeconds(0.6);  // Into the fade-out.
  ASSERT_TRUE(switcher->IsSwitching());
  // About 0.15 s of the fade-out remain, and now it has nothing to fade. The switch must still
  // end, or IsSwitching would stay true and hold up the next choice.
  app.Find("Panel")->Destroy();
  app.StepSeconds(0.5);
  EXPECT_FALSE(switcher->IsSwitching());
  switcher->sceneNameRef.Variable->SetValue("night");
  // From here there is no panel, so the switch must work uncovered.
  EXPECT_TRUE(app.StepUntil([] { return IsLoaded("night") && !IsLoaded("day"); }));
  EXPECT_EQ(Lightmap(), "night");
}

TEST_F(LightingSwitches, AChangeIsCoveredAppliedAndUncoveredOnTheFadeAndWaitTimes) {
  Load(R"(, "fadePanel": "#Panel:CanvasGroup")");
  const Ref<CanvasGroup> panel = app.Find<CanvasGroup>("Panel");
  // The first switch must be over and the panel off, so that the frames counted below start from
  // zero at the change.
  ASSERT_TRUE(app.StepUntil([&] { return !switcher->IsSwitching() && IsLoaded("day"); }));
  ASSERT_FALSE(panel->Owner().IsActiveSelf());

  switcher->sceneNameRef.Variable->SetValue("night");
  EXPECT_TRUE(panel->Owner().IsActiveSelf());
  // At 60 frames a second, give or take a frame: covered and applied at 0.3 s, uncovering from 0.45 s, gone at
  // 0.75 s.
  app.Step(9);
  // Nine frames are 0.15 s, half of the 0.3 s fade, hence an alpha near 0.5. The steps below add
  // up to 16, 19, 26, 30, 43 and 46 frames, each at least a frame clear of the boundary it tests.
  EXPECT_NEAR(panel->Alpha(), 0.5f, 0.05f);
  app.Step(7);  // 0.27 s
  EXPECT_EQ(Lightmap(), "day");
  app.Step(3);  // 0.32 s
  EXPECT_EQ(panel->Alpha(), 1);
  EXPECT_EQ(Lightmap(), "night");
  app.Step(7);  // 0.43 s
  EXPECT_EQ(panel->Alpha(), 1);
  app.Step(4);  // 0.5 s
  EXPECT_LT(panel->Alpha(), 1);
  app.Step(13);  // 0.72 s
  EXPECT_TRUE(panel->Owner().IsActiveSelf());
  app.Step(3);  // 0.77 s
  EXPECT_FALSE(panel->Owner().IsActiveSelf());
  EXPECT_FALSE(switcher->IsSwitching());
}

TEST_F(LightingSwitches, AScenarioAlreadyShownOrUnknownOnlyUnloadsTheOtherScenes) {
  Load("");
  ASSERT_TRUE(app.StepUntil([&] { return !switcher->IsSwitching() && IsLoaded("day"); }));
  const Ref<MeshRenderer> box = app.Find<MeshRenderer>("Box");
  // Loads night without going through the switcher, which leaves a stray scene beside the day
  // scenario it is showing.
  Scenes().LoadAsync("night", LoadMode::Additive);
  ASSERT_TRUE(app.StepUntil([] { return IsLoaded("night"); }));
  Scenes().SetActive(Scenes().Find("day"));
  // Neither index 7 nor the "mark" lightmap belongs to a scenario, so applying one again would
  // overwrite them and be noticed.
  box->lightmapIndex = 7;
  Slot<Lighting>().lightmaps = {{Picture("mark")}};

  // Day is already shown, so nothing is applied again, but the stray night scene must go.
  switcher->LoadLightingScenario("day");
  EXPECT_EQ(box->lightmapIndex, 7);
  EXPECT_EQ(Lightmap(), "mark");
  ASSERT_TRUE(app.StepUntil([] { return !IsLoaded("night"); }));
  app.Step(3);
  EXPECT_TRUE(IsLoaded("day"));
  EXPECT_EQ(std::ranges::count(Scenes().Loaded(), std::string("day"), &Scene::Name), 1);
  EXPECT_EQ(box->lightmapIndex, 7);

  // No scenario is named "dusk". Day is unloaded as another scene, while the box keeps its 7
  // because there is nothing to apply.
  switcher->LoadLightingScenario("dusk");
  ASSERT_TRUE(app.StepUntil([] { return !IsLoaded("day"); }));
  app.Step(3);
  EXPECT_FALSE(IsLoaded("night"));
  EXPECT_EQ(box->lightmapIndex, 7);
}

// ---------------------------------------------------------------------------------------------------------------------

class SceneSets : public testing::Test {
 protected:
  // The base scene is marked as not the main one, while the variants leave that setting out and so
  // become the active scene. The set is loaded inactive to let the fixture take hold of it before
  // activation starts the first load.
  void SetUp() override {
    for (const char* name : {"base", "red", "blue"}) {
      app.Write(fmt::format("{}.scene.json", name), fmt::format(R"([{{"name": "{}Thing"}}])", name));
    }
    app.Load(R"({"assets": {"variant": {"type": "StringVariable", "defaultValue": "red"}},
                 "objects": [{"name": "Set", "active": false, "components": {"AutoLoadScene": {
                   "variantRef": "@#variant", "waitTime": 0.5, "clearSceneLighting": false,
                   "sceneNames": [{"sceneName": "base", "setAsMainScene": false}],
                   "sceneVariants": [{"variantName": "red", "sceneNames": [{"sceneName": "red"}]},
                                     {"variantName": "blue", "sceneNames": [{"sceneName": "blue"}]}]}}}]})");
    set = app.Find<AutoLoadScene>("Set");
    app.Find("Set")->SetActive(true);
  }

  TestApp app;
  Ref<AutoLoadScene> set;
};

TEST_F(SceneSets, TheBaseAndTheCurrentVariantAreLoadedAndAChangeSwapsTheVariant) {
  // Physics stops as soon as the load starts, before any frame has run, and comes back when it
  // ends.
  EXPECT_TRUE(Physics().paused);
  ASSERT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
  EXPECT_FALSE(Physics().paused);
  EXPECT_TRUE(IsLoaded("base"));
  EXPECT_TRUE(IsLoaded("red"));
  EXPECT_EQ(Scenes().Active().Name(), "red");
  EXPECT_TRUE(app.log.Contains("[AutoLoadScene] Loading scene => base [Additive]"));
  // The check above would also match a line that went on with the main-scene mark, so its absence
  // is tested separately.
  EXPECT_FALSE(app.log.Contains("base [Additive][MainScene]"));
  EXPECT_TRUE(app.log.Contains("[AutoLoadScene] Loading scene => red [Additive][MainScene]"));
  EXPECT_TRUE(app.log.Contains("[AutoLoadScene] Start LoadScenes : True"));
  EXPECT_TRUE(app.log.Contains("Enabling Playing: True version 0 frame "));

  set->SetVariant("blue");
  EXPECT_TRUE(app.log.Contains("[AutoLoadScene] Variable_onChanged start LoadScenes"));
  EXPECT_TRUE(app.log.Contains("[AutoLoadScene] Start LoadScenes : False"));
  // The load begun by SetVariant is still running, so this one is refused with an error. The
  // running load must finish undisturbed and swap red for blue, with base left in place.
  set->LoadScenes(false);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("[AutoLoadScene] A load is already running"));
  ASSERT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
  EXPECT_FALSE(IsLoaded("red"));
  EXPECT_TRUE(IsLoaded("blue"));
  EXPECT_TRUE(IsLoaded("base"));
}

TEST_F(SceneSets, ADisableInMidLoadGivesThePhysicsBackAndLetsTheNextLoadThrough) {
  app.Step();
  ASSERT_TRUE(set->IsLoading());
  // The interrupted load will not reach the step that resumes physics, so the disable has to do
  // that and clear the loading state itself.
  set->SetEnabled(false);
  EXPECT_FALSE(Physics().paused);
  EXPECT_FALSE(set->IsLoading());
  set->SetEnabled(true);
  ASSERT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
  EXPECT_TRUE(IsLoaded("red"));
  // No error means that the load after the enable was not refused as a second one running at once.
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST_F(SceneSets, AVariantChangedAtAnyPointOfAReloadLeavesOneVariantLoaded) {
  ASSERT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
  // Moves the moment of the change from 0 to 7 frames after the reload starts, so it falls before,
  // during and after the separate steps of a load.
  for (int frames = 0; frames < 8; ++frames) {
    set->LoadScenes(false);
    app.Step(frames);
    set->variantRef.Variable->SetValue(set->Variant() == "red" ? "blue" : "red");
    ASSERT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
    app.Step(2);
    // Unequal means exactly one of the two is loaded; both left behind, or neither, fails.
    EXPECT_NE(IsLoaded("red"), IsLoaded("blue")) << "changed after " << frames << " frames";
  }
  // A change in the middle of a load may log an error, which this test does not judge.
  app.log.TakeErrors();
}

TEST_F(SceneSets, AnInactiveVariantNamedCurrentIsUnloadedAndNotLoaded) {
  ASSERT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
  ASSERT_TRUE(IsLoaded("red"));
  // Entry 0 is red, which the variable still names. The reload has to unload it, and must not fall
  // back to blue in its place.
  set->sceneVariants[0].active = BooleanReference(false);
  set->Reload(false);
  ASSERT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
  app.Step(3);
  EXPECT_FALSE(IsLoaded("red"));
  EXPECT_FALSE(IsLoaded("blue"));
  EXPECT_TRUE(IsLoaded("base"));
}

TEST(SceneSetPanels, TheViewStaysCoveredUntilTheSetIsReadyAndTheWaitIsOver) {
  TestApp app;
  app.Write("base.scene.json", R"([{"name": "baseThing"}])");
  app.Load(R"({"assets": {"ready": {"type": "VeltoraDataEvent"}, "goOn": {"type": "VeltoraDataEvent"},
                          "uncovered": {"type": "VeltoraDataEvent"}},
               "objects": [{"name": "Panel", "active": false, "components": {"CanvasGroup": {}}},
                           {"name": "Set", "active": false, "components": {"AutoLoadScene": {
                             "sceneNames": [{"sceneName": "base"}], "fadePanel": "#Panel:CanvasGroup",
                             "onLoadingReady": "@#ready", "onLoadingSyncWaitEnd": "@#goOn",
                             "onFadeOutLeave": "@#uncovered"}}}]})");
  const Ref<AutoLoadScene> set = app.Find<AutoLoadScene>("Set");
  const Ref<CanvasGroup> panel = app.Find<CanvasGroup>("Panel");
  std::string events;
  // Both handlers append to one string, so it shows the order of the events and any repeat as well
  // as their arrival.
  set->onLoadingReady->OnEventRaised.Add(set.Get(), [&] { events += "ready "; });
  set->onFadeOutLeave->OnEventRaised.Add(set.Get(), [&] { events += "uncovered "; });
  app.Find("Set")->SetActive(true);
  EXPECT_TRUE(panel->Owner().IsActiveSelf());
  EXPECT_EQ(panel->Alpha(), 1);
  // Nine frames are 0.15 s. The view is covered, but the scene has not been loaded yet.
  app.Step(9);
  EXPECT_FALSE(IsLoaded("base"));
  ASSERT_TRUE(app.StepUntil([&] { return events == "ready "; }));
  EXPECT_TRUE(IsLoaded("base"));
  // Nothing has raised onLoadingSyncWaitEnd, so the set must go on waiting behind the opaque
  // panel, however long that takes.
  app.StepSeconds(1);
  EXPECT_EQ(panel->Alpha(), 1);
  // Ends the wait; half a second is then enough for the panel to fade out and be switched off.
  set->onLoadingSyncWaitEnd->Raise();
  app.StepSeconds(0.5);
  EXPECT_EQ(events, "ready uncovered ");
  EXPECT_FALSE(panel->Owner().IsActiveSelf());
  EXPECT_FALSE(set->IsLoading());
}

TEST(SceneSetPanels, EachStageIsRaisedOnceInOrderAndTheActiveScenesOwnScenarioIsApplied) {
  TestApp app;
  app.Write("base.scene.json", R"([{"name": "baseThing"}])");
  // Each variant scene carries a scenario under its own name, with index 2 for red and 3 for blue.
  // The box's index thus shows that the scenario of the scene just made active was applied.
  for (const auto& [name, index] : {std::pair{"red", 2}, {"blue", 3}}) {
    app.Write(fmt::format("{}.scene.json", name),
              fmt::format(R"([{{"name": "{0}Box", "components": {{"MeshFilter": "@builtin/Cube", "MeshRenderer": {{}},
                "AutoLoadBakingData": {{"myScenesLightingData": [{{"sceneName": "{0}", "lightingScenariosData": {{
                  "rendererInfos": [{{"renderer": "#{0}Box:MeshRenderer", "lightmapIndex": {1}}}]}}}}]}}}}}}])",
                          name, index));
  }
  app.Load(R"({"assets": {"variant": {"type": "StringVariable", "defaultValue": "red"},
      "fadeInEnter": {"type": "VeltoraDataEvent"}, "fadeInLeave": {"type": "VeltoraDataEvent"},
      "fadeOutEnter": {"type": "VeltoraDataEvent"}, "fadeOutLeave": {"type": "VeltoraDataEvent"},
      "ready": {"type": "VeltoraDataEvent"}},
    "objects": [{"name": "Panel", "active": false, "components": {"CanvasGroup": {}}},
      {"name": "Set", "active": false, "components": {"AutoLoadScene": {"variantRef": "@#variant",
        "sceneNames": [{"sceneName": "base", "setAsMainScene": false}],
        "sceneVariants": [{"variantName": "red", "sceneNames": [{"sceneName": "red"}]},
                          {"variantName": "blue", "sceneNames": [{"sceneName": "blue"}]}],
        "fadePanel": "#Panel:CanvasGroup", "onFadeInEnter": "@#fadeInEnter", "onFadeInLeave": "@#fadeInLeave",
        "onFadeOutEnter": "@#fadeOutEnter", "onFadeOutLeave": "@#fadeOutLeave", "onLoadingReady": "@#ready"}}}]})");
  const Ref<AutoLoadScene> set = app.Find<AutoLoadScene>("Set");
  const Ref<CanvasGroup> panel = app.Find<CanvasGroup>("Panel");
  std::string heard;
  // Notes the stage together with the state at that moment: panel on or off, physics paused or
  // not, and which scenes are loaded. "covered(on base red)" reads as panel on, physics running,
  // base and red loaded.
  const auto hear = [&](std::string stage) {
    heard += stage + "(" + (panel->Owner().IsActiveSelf() ? "on" : "off");
    if (Physics().paused) heard += " paused";
    for (const char* name : {"base", "red", "blue"}) {
      if (IsLoaded(name)) heard += std::string(" ") + name;
    }
    heard += ") ";
  };
  for (const auto& [event, stage] : {std::pair{set->onFadeInEnter, "in"},
                                     {set->onFadeInLeave, "covered"},
                                     {set->onLoadingReady, "ready"},
                                     {set->onFadeOutEnter, "out"},
                                     {set->onFadeOutLeave, "uncovered"}}) {
    event->OnEventRaised.Add(set.Get(), [&hear, stage] { hear(stage); });
  }
  set->onLoadingEvent.Add(set.Get(), [&](bool loading) { hear(loading ? "loading" : "loaded"); });
  // The frames after the end of the load are there to catch a stage that is raised late or a
  // second time.
  const auto run = [&](const std::function<void()>& start) {
    heard.clear();
    start();
    EXPECT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
    app.Step(3);
    return heard;
  };

  // The "in" stage is raised before the panel is switched on, and "uncovered" after it is off.
  // Physics is paused from "loading" to "loaded" and runs again by "ready".
  EXPECT_EQ(run([&] { app.Find("Set")->SetActive(true); }),
            "in(off) covered(on) loading(on paused) loaded(on paused base red) ready(on base red) "
            "out(on base red) uncovered(off base red) ");
  EXPECT_EQ(app.Find<MeshRenderer>("redBox")->lightmapIndex, 2);
  EXPECT_TRUE(app.log.Contains("LoadLightingScenario scene is already loader : red -> red"));

  // Red is still loaded when "loading" is raised and has given way to blue by "loaded", so the
  // swap happens while the view is covered and physics is paused.
  EXPECT_EQ(run([&] { set->variantRef.Variable->SetValue("blue"); }),
            "in(off base red) covered(on base red) loading(on paused base red) loaded(on paused base blue) "
            "ready(on base blue) out(on base blue) uncovered(off base blue) ");
  EXPECT_EQ(app.Find<MeshRenderer>("blueBox")->lightmapIndex, 3);

  // Without a panel the four fade stages are not raised at all, while the loading stages keep
  // their order.
  set->fadePanel = nullptr;
  EXPECT_EQ(run([&] { set->variantRef.Variable->SetValue("red"); }),
            "loading(off paused base blue) loaded(off paused base red) ready(off base red) ");
}

TEST(SceneSetPanels, ALoadAfterAnUncoveredOneIsCoveredFromItsStart) {
  TestApp app;
  app.Write("base.scene.json", R"([{"name": "baseThing"}])");
  app.Load(R"([{"name": "Panel", "active": false, "components": {"CanvasGroup": {}}},
               {"name": "Set", "components": {"AutoLoadScene": {"sceneNames": [{"sceneName": "base"}],
                 "fadePanel": "#Panel:CanvasGroup"}}}])");
  const Ref<AutoLoadScene> set = app.Find<AutoLoadScene>("Set");
  const Ref<CanvasGroup> panel = app.Find<CanvasGroup>("Panel");
  for (int load = 0; load < 3; ++load) {
    ASSERT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
    EXPECT_FALSE(panel->Owner().IsActiveSelf());
    // Off and on again starts a new load. The one before ended with the panel faded out, so if
    // that alpha were carried over, the view would show through in the first frames.
    set->SetEnabled(false);
    set->SetEnabled(true);
    for (int frame = 0; frame < 8; ++frame) {
      app.Step();
      ASSERT_EQ(panel->Alpha(), 1) << "load " << load << ", frame " << frame;
    }
  }
}

TEST(SceneSetPanels, APanelDestroyedWhileItUncoversTheViewEndsTheLoadAndLetsTheNextOneThrough) {
  TestApp app;
  app.Write("base.scene.json", R"([{"name": "baseThing"}])");
  app.Load(R"({"assets": {"uncovered": {"type": "VeltoraDataEvent"}},
    "objects": [{"name": "Panel", "active": false, "components": {"CanvasGroup": {}}},
      {"name": "Set", "components": {"AutoLoadScene": {"sceneNames": [{"sceneName": "base"}],
        "fadePanel": "#Panel:CanvasGroup", "onFadeOutLeave": "@#uncovered"}}}]})");
  const Ref<AutoLoadScene> set = app.Find<AutoLoadScene>("Set");
  int uncovered = 0;
  set->onFadeOutLeave->OnEventRaised.Add(set.Get(), [&] { ++uncovered; });
  ASSERT_TRUE(app.StepUntil([] { return IsLoaded("base"); }));
  app.Step(3);
  app.StepSeconds(0.1);
  const Ref<CanvasGroup> panel = app.Find<CanvasGroup>("Panel");
  // Makes sure of the starting point: if the fade had not begun or was already over, destroying
  // the panel would test something else.
  ASSERT_TRUE(set->IsLoading() && panel->Alpha() < 1 && panel->Alpha() > 0) << "Into the fade-out";
  panel->Owner().Destroy();
  app.StepSeconds(0.5);
  EXPECT_FALSE(set->IsLoading());
  // Listeners still hear that the view is uncovered, once, although the fade was cut short.
  EXPECT_EQ(uncovered, 1);
  // The earlier load must have cleared its running state for this one to start. It has no panel,
  // so it raises no fade stage and the count stays at 1.
  set->LoadScenes(false);
  EXPECT_TRUE(set->IsLoading());
  EXPECT_TRUE(app.StepUntil([&] { return !set->IsLoading(); }));
  EXPECT_EQ(uncovered, 1);
}

TEST(SceneFollowers, AChangeDuringALoadIsLoadedOnceItIsOver) {
  TestApp app;
  for (const char* name : {"one", "two", "three"}) app.Write(fmt::format("{}.scene.json", name), "[]");
  app.Load(R"({"assets": {"shown": {"type": "StringVariable", "defaultValue": "one"}},
               "objects": [{"name": "Follower", "components": {"SceneLoaderStringVariable": {"sceneName": "@#shown",
                             "setAsMainScene": false}}}]})");
  const Ref<SceneLoaderStringVariable> follower = app.Find<SceneLoaderStringVariable>("Follower");
  // Both changes come before a frame has passed, while "one" is still loading. "two" is overtaken,
  // and only the last value may remain once the load is over.
  follower->sceneName->SetValue("two");
  follower->sceneName->SetValue("three");
  // There may be no current scene until a load has finished, so that is checked before its name is
  // read.
  ASSERT_TRUE(app.StepUntil([&] { return follower->CurrentScene() && follower->CurrentScene()->Name() == "three"; }));
  app.Step(5);
  EXPECT_FALSE(IsLoaded("one"));
  EXPECT_FALSE(IsLoaded("two"));
  EXPECT_TRUE(IsLoaded("three"));
}

TEST(SceneFollowers, ADisableInMidLoadLetsTheNextLoadThroughAndLeavesOneCopy) {
  TestApp app;
  for (const char* name : {"one", "two"}) app.Write(fmt::format("{}.scene.json", name), "[]");
  app.Load(R"({"assets": {"shown": {"type": "StringVariable", "defaultValue": "one"}},
               "objects": [{"name": "Follower", "components": {"SceneLoaderStringVariable": {"sceneName": "@#shown",
                             "setAsMainScene": false}}}]})");
  const Ref<SceneLoaderStringVariable> follower = app.Find<SceneLoaderStringVariable>("Follower");
  ASSERT_TRUE(app.StepUntil([&] { return follower->CurrentScene() && follower->CurrentScene()->Name() == "one"; }));
  follower->sceneName->SetValue("two");
  // One frame in, so the disable below catches the load of "two" half done.
  app.Step();
  follower->SetEnabled(false);
  // The load already started may go on while the component is off; the enable must then reckon
  // with a "two" that it did not see arrive.
  app.Step(3);
  follower->SetEnabled(true);
  ASSERT_TRUE(app.StepUntil([&] { return follower->CurrentScene() && follower->CurrentScene()->Name() == "two"; }));
  app.Step(5);
  // Counts both names together, so a leftover "one" and a doubled "two" each push the result above
  // 1.
  const auto copies = std::ranges::count_if(
      Scenes().Loaded(), [](const Ref<Scene>& scene) { return scene->Name() == "two" || scene->Name() == "one"; });
  std::string names;
  for (const Ref<Scene>& scene : Scenes().Loaded()) names += scene->Name() + " ";
  EXPECT_EQ(copies, 1) << names;
}

TEST(LightProbeGrids, PositionsSpanTheBoxEvenly) {
  LightProbesBoxGrid grid;
  grid.m_Size = {2, 4, 2};
  // 2 by 3 by 1 makes six positions. They run from -1 to 1 in x and from -2 to 2 in y; the single
  // layer in z lies at the low edge, -1, not in the middle.
  grid.m_nb = {2, 3, 1};
  const std::vector<Vec3> positions = grid.GridPositions();
  ASSERT_EQ(positions.size(), 6u);
  EXPECT_EQ(positions.front(), Vec3(-1, -2, -1));
  EXPECT_EQ(positions.back(), Vec3(1, 2, -1));
  // A zero along one axis leaves no positions, whatever the other two counts are.
  grid.m_nb = {0, 2, 2};
  EXPECT_TRUE(grid.GridPositions().empty());
}

}  // namespace
}  // namespace veltora
