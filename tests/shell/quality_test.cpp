/*
 * Covers how a desired quality level, kept in the preferences, relates to the level the engine
 * runs at, and how both steer what a scene shows. A handler clamps the desired level into the band
 * its table gives for a scene; Process() then applies it and switches the post-processing profile.
 * A slider, a toggle and a variable write the desired level and leave the running one alone. Both
 * levels are reached through static functions of the handler, so a test can set them before any
 * handler exists, while the asset files must be written before the scene that names them is
 * loaded.
 */
#include "engine/render/lighting/quality.h"

#include <gmock/gmock.h>

#include "engine/content/resources.h"
#include "engine/render/components/camera.h"
#include "engine/system/preferences.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "shell/quality/post_profile_switcher.h"
#include "shell/quality/quality_bindings.h"
#include "shell/scenes/scene_loader.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using Handler = SceneQualitySettingsHandler;

/// Opens the hall, whose camera's handler reads the bands already written.
Ref<Handler> OpenHall(TestApp& app) {
  app.Write("hall.scene.json", R"([{"name": "Camera", "components": {"Camera": {}, "PostProcessing": {},
      "SceneQualitySettingsHandler": {"handlerData": "@bands"}}}])");
  Scenes().Load("hall");
  app.Step();
  return app.Find<Handler>("Camera");
}

/// Gives the first scene of the bands two post-processing profiles, switched by the handler.
std::vector<Ref<PostProcessProfile>> SwitchTwoProfiles(TestApp& app, Handler& handler) {
  const std::vector<Ref<PostProcessProfile>> profiles{MakeAsset<PostProcessProfile>(), MakeAsset<PostProcessProfile>()};
  const auto settings = MakeAsset<PostProfileSwitcherSettings>();
  settings->platformProfiles.push_back({{}, profiles});
  // Set before the switcher is added, so that it finds its settings in the band when it starts.
  // The table needs at least one row, as at(0) throws on an empty one.
  handler.handlerData->scenes.at(0).ppSwitcher = settings;
  handler.Owner().Add<PostProfileSwitcher>();
  app.Step();
  return profiles;
}

TEST(SceneQuality, ProfilesCountFromTheLowestLevelOfTheBand) {
  TestApp app;
  app.Write("bands.asset.json", R"({"type": "SceneQualitySettingsHandlerData", "scenes": [["hall", 2, 5]]})");
  const auto handler = OpenHall(app);
  const auto profiles = SwitchTwoProfiles(app, *handler);

  // The index is the clamped level minus the band's lower end, held within the two profiles: 2
  // gives 0, 3 gives 1, and 5 would give 3 but ends at 1. Level 0 is first raised to 2, hence
  // index 0. In this order the expected profile alternates, so a Process() that changed nothing
  // would be noticed.
  for (const auto& [level, profile] : {std::pair{0, 0}, {3, 1}, {2, 0}, {5, 1}}) {
    Handler::SetCurrentDesiredQuality(level);
    handler->Process();
    EXPECT_EQ(app.Find<PostProcessing>("Camera")->profile, profiles.at(profile)) << level;
  }
}

TEST(SceneQuality, WithoutItsTableOrARowForTheSceneOnlyAWarningFollows) {
  TestApp app;
  app.Write("bands.asset.json", R"({"type": "SceneQualitySettingsHandlerData", "scenes": [["hall", 2, 5]]})");
  const auto handler = OpenHall(app);
  const auto profiles = SwitchTwoProfiles(app, *handler);
  const Ref<PostProcessing> effect = app.Find<PostProcessing>("Camera");
  Handler::SetCurrentDesiredQuality(5);
  handler->Process();
  EXPECT_TRUE(app.log.Contains("Setting Quality : 5"));
  // An ASSERT, because the checks below are about profile 1 staying in place and mean nothing
  // unless it got there.
  ASSERT_EQ(effect->profile, profiles.at(1));

  // With the row renamed, the open scene "hall" has no band any more. Index 0 would bring the
  // first profile if a row were still found; instead the second one stays.
  handler->handlerData->scenes.at(0).sceneName = "atrium";
  PostProfileSwitcher::sChangeProfile(0);
  EXPECT_EQ(effect->profile, profiles.at(1));
  EXPECT_TRUE(app.log.Contains("No Quality Setting set for this scene"));

  // Without a table the new choice of 2 is not applied: the running level stays 5, and the warning
  // names the object that lacks the table.
  handler->handlerData = nullptr;
  Handler::SetCurrentDesiredQuality(2);
  handler->Process();
  EXPECT_EQ(Handler::CurrentLoadedQuality(), 5);
  EXPECT_EQ(app.log.Count("No handler data set please set one to Camera"), 1);
}

TEST(SceneQuality, AFirstRunChoosesTheStartingLevelAndRemembersIt) {
  TestApp app;
  // Set while no handler exists and no choice is stored, so the first handler has to take its
  // starting level from the running one.
  Handler::SetCurrentLoadedQuality(1);
  app.Write("bands.asset.json", R"({"type": "SceneQualitySettingsHandlerData"})");
  app.Load(R"([{"name": "Handler", "components": {"SceneQualitySettingsHandler": {"handlerData": "@bands"}}}])");
  EXPECT_EQ(Handler::CurrentDesiredQuality(), 1);
  // The -7 is the fallback handed to GetInt and would come back if nothing were stored under the
  // key.
  EXPECT_EQ(Preferences::GetInt("SceneQualityManager_UserQuality", -7), 1);
  // A level chosen later is what the next run starts from, whatever level the engine starts at.
  Handler::SetCurrentDesiredQuality(4);
  app.Restart();
  app.Load(R"([{"name": "Handler", "components": {"SceneQualitySettingsHandler": {"handlerData": "@bands"}}}])");
  EXPECT_EQ(Handler::CurrentDesiredQuality(), 4);
  // What is restored is the choice alone; loading the handler does not apply the 4 to the engine,
  // whose table here has no row for the scene.
  EXPECT_EQ(Handler::CurrentLoadedQuality(), Quality::kDefaultLevel);
  // Setting the running level tells of it only when it changes.
  const int told = app.log.Count("Setting Quality : 1");
  // The first call leaves the default level for 1 and is logged, the second finds 1 already there.
  // The base count is needed because the log may hold the same line from the start of the test.
  Handler::SetCurrentLoadedQuality(1);
  Handler::SetCurrentLoadedQuality(1);
  EXPECT_EQ(app.log.Count("Setting Quality : 1"), told + 1);
  // After the reset the key has no value, so the fallback -7 comes back.
  app.Find<Handler>("Handler")->ResetPlayerPref();
  EXPECT_EQ(Preferences::GetInt("SceneQualityManager_UserQuality", -7), -7);
}

TEST(SceneQuality, ASliderLimitsAndSetsTheChoiceButNotTheRunningLevel) {
  TestApp app;
  app.Write("bands.asset.json", R"({"type": "SceneQualitySettingsHandlerData"})");
  // The slider ends at 2, below the starting level 3, so binding it pulls the choice down to 2.
  app.Load(R"([{"name": "Choice", "components": {"SceneQualitySettingsHandler": {"handlerData": "@bands"},
      "Slider": {"maxValue": 2}, "SceneQualitySliderBinding": {}}}])");
  app.Step();
  EXPECT_EQ(Handler::CurrentDesiredQuality(), 2);
  // The fraction is cut off, not rounded: 1.9 chooses 1. The handler has the new choice as soon as
  // SetValue returns, without a step.
  app.Find<Slider>("Choice")->SetValue(1.9f);
  EXPECT_EQ(Handler::CurrentDesiredQuality(), 1);
  EXPECT_EQ(Handler::CurrentLoadedQuality(), 3);
}

TEST(SceneQuality, AToggleShowsWhetherItsLevelIsChosenAndChoosesItWhenTurnedOn) {
  TestApp app;
  Handler::SetCurrentDesiredQuality(3);
  app.Write("bands.asset.json", R"({"type": "SceneQualitySettingsHandlerData"})");
  app.Load(R"([{"name": "Handler", "components": {"SceneQualitySettingsHandler": {"handlerData": "@bands"}}},
      {"name": "Low", "components": {"Toggle": {}, "SceneQualityToggleBinding": {"qualityNumber": 1}}},
      {"name": "High", "components": {"Toggle": {"isOn": false}, "SceneQualityToggleBinding": {"qualityNumber": 3}}}])");
  const auto low = app.Find<Toggle>("Low");
  EXPECT_FALSE(low->IsOn());
  // The scene file turns this toggle off, yet it comes up on, since its level 3 is the chosen one.
  // The chosen level overrides the state written in the scene.
  EXPECT_TRUE(app.Find<Toggle>("High")->IsOn());
  low->SetIsOn(true);
  EXPECT_EQ(Handler::CurrentDesiredQuality(), 1);
  // Turning a toggle off chooses nothing, so the level stays 1 and does not go back to 3.
  low->SetIsOn(false);
  EXPECT_EQ(Handler::CurrentDesiredQuality(), 1);
  EXPECT_EQ(Handler::CurrentLoadedQuality(), Quality::kDefaultLevel);
}

TEST(SceneQuality, AVariableSetsTheChoiceOnlyWhileTheHandlerIsThere) {
  TestApp app;
  app.Write("bands.asset.json", R"({"type": "SceneQualitySettingsHandlerData"})");
  app.Write("choice.asset.json", R"({"type": "IntVariable"})");
  app.Load(R"([{"name": "Handler", "components": {"SceneQualitySettingsHandler": {"handlerData": "@bands"}}},
      {"name": "Choice", "components": {"SceneQualityIntVariable": {"mValue": "@choice"}}}])");
  app.Step();
  // This has to be the same shared asset that the scene refers to, or the SetValue calls below
  // would not reach the component.
  const auto choice = LoadContent<IntVariable>("@choice");
  EXPECT_EQ(choice->Value(), Handler::CurrentDesiredQuality());
  choice->SetValue(4);
  EXPECT_EQ(Handler::CurrentDesiredQuality(), 4);
  // No step lies between this and the next change of the variable, so the link must be cut by the
  // destruction itself. The 2 is then not passed on and the choice stays 4.
  app.Find<Handler>("Handler")->DestroyNow();
  choice->SetValue(2);
  EXPECT_EQ(Handler::CurrentDesiredQuality(), 4);
}

TEST(SceneQuality, TheModelOfTheLevelIsCopiedExceptItsIgnoredTypes) {
  TestApp app;
  // The sceneName serves as a mark here: "plain" or "fine" on the copy tells which model it came
  // from.
  app.Write("plain.template.json", R"({"name": "Plain", "components": {"SceneLoader": {"sceneName": "plain"}}})");
  // Two of these components must not arrive on the copy: the Slider because its type is ignored,
  // the Toggle because it is disabled.
  app.Write("fine.template.json",
            R"({"name": "Fine", "components": {"SceneLoader": {"sceneName": "fine"}, "Slider": {},
                "Toggle": {"enabled": false}}})");
  // Level 3 has a model of its own; a level without an entry, such as 1, falls back to the default
  // model.
  app.Write("models.asset.json", R"({"type": "VeltoraComponentQualitySettingsSO", "ignoreTypes": ["Slider"],
      "defaultModel": "@plain", "qualities": [[3, "@fine"]]})");
  for (const auto& [level, expected] : {std::pair{3, "fine"}, {1, "plain"}}) {
    // The level must be set before the scene is loaded, as the copy is expected to be complete
    // when Load returns.
    Handler::SetCurrentLoadedQuality(level);
    const auto scene = app.Load(R"([{"name": "Copy", "components": {
        "VeltoraComponentQualitySettings": {"settings": [{"qualityModel": "@models"}]}}}])");
    EXPECT_EQ(scene->Find("Copy")->Get<SceneLoader>()->sceneName, expected);
    EXPECT_FALSE(scene->Find("Copy")->Get<Slider>());
    EXPECT_FALSE(scene->Find("Copy")->Get<Toggle>()) << "A model's disabled component is not copied";
  }
  EXPECT_EQ(app.log.Count("Coying Quality Model : Fine on Copy"), 1);
  EXPECT_EQ(app.log.Count("Coying Quality Model : Plain on Copy"), 1);
  // The slider is met once, in the fine model, and logged although it is then left out.
  // SceneLoader is met once in each model, hence 2.
  EXPECT_EQ(app.log.Count("Find component : Slider"), 1);
  EXPECT_EQ(app.log.Count("Find component : SceneLoader"), 2);
}

TEST(SceneQuality, EachSceneClampsTheChoiceIntoItsBandAndASceneWithoutRowKeepsTheStartLevel) {
  TestApp app;
  app.Write("bands.asset.json",
            R"({"type": "SceneQualitySettingsHandlerData", "scenes": [["hall", 1, 3], ["atrium", 1, 5]]})");
  const auto handler = OpenHall(app);
  Handler::SetCurrentDesiredQuality(4);
  // The hall's band ends at 3, so 4 is cut to 3, while the atrium's reaches 5 and leaves it alone.
  // Names are compared with their case: "Hall" finds no row.
  EXPECT_EQ(handler->GetQualityForScene("hall"), 3);
  EXPECT_EQ(handler->GetQualityForScene("atrium"), 4);
  EXPECT_EQ(handler->GetQualityForScene("Hall"), Quality::kDefaultLevel);
  Handler::SetCurrentDesiredQuality(0);
  // Raised to the band's lower end, 1. Clamping does not touch the stored choice, which is still 0
  // when the preference is read below.
  EXPECT_EQ(handler->GetQualityForScene("atrium"), 1);
  EXPECT_FALSE(handler->NeedToChangeQualityForScene("QualityChangeScene"));
  EXPECT_EQ(Preferences::GetInt("SceneQualityManager_UserQuality", -7), 0);
  const auto profiles = SwitchTwoProfiles(app, *handler);
  // In the hall the choice 0 becomes level 1, index 1 - 1 = 0. The later 4 becomes level 3, index
  // 2, which is held at the last profile, index 1.
  handler->Process();
  EXPECT_EQ(app.Find<PostProcessing>("Camera")->profile, profiles.at(0));
  Handler::SetCurrentDesiredQuality(4);
  handler->Process();
  EXPECT_EQ(app.Find<PostProcessing>("Camera")->profile, profiles.at(1));
  // A row without switcher settings clears the profile, whereas a scene without a row keeps the
  // one it has.
  handler->handlerData->scenes.at(0).ppSwitcher = nullptr;
  handler->Process();
  EXPECT_EQ(app.Find<PostProcessing>("Camera")->profile, nullptr);
}

}  // namespace
}  // namespace veltora
