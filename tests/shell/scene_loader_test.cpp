/*
 * Follows scene changes asked of a loader: by name or index, back along a history, through an
 * intermediate scene when the quality level must change, and behind a loading panel. The fixture
 * writes five scenes carrying the same loader and handler and notes finished loads in `visited`; a
 * test asks for a scene, then Travel() lets time pass and hands back the names in order. The
 * history is reached through static functions, so it outlasts the scene whose loader wrote to it.
 * Three of the panel tests open the sample installation for its services; the overlay test stacks
 * one scene upon another.
 */
#include "shell/scenes/scene_loader.h"

#include <gmock/gmock.h>

#include <sstream>

#include "engine/render/lighting/quality.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "shell/quality/scene_quality_settings_handler.h"
#include "support/test_app.h"
#include "widgets/loading/loading_panel_manager.h"

namespace veltora {
namespace {

class SceneLoading : public testing::Test {
 protected:
  SceneLoading() {
    // This makes "home" index 0 of the build, which is also where the way back ends once the
    // history is empty.
    app.Write("application.json", R"({"scenes": ["home"]})");
    // The band of "heavy" ends at 2, below the default level, so entering it from "home" or
    // "light", which have no row, means a quality change.
    app.Write("bands.asset.json",
              R"({"type": "SceneQualitySettingsHandlerData", "scenes": [["heavy", 0, 2], ["absurd", 9, 9]]})");
    for (const std::string name : {"home", "light", "heavy", "absurd", "QualityChangeScene"}) {
      app.Write(name + ".scene.json", R"([{"name": "Loader", "components": {"SceneLoader": {"showLoadingPanel": false},
          "SceneQualitySettingsHandler": {"handlerData": "@bands", "loader": "."}}}])");
    }
    Scenes().Load("home");
    app.Step();
    // Added after "home" has been loaded, so the opening scene does not show up in `visited`.
    Scenes().onLoaded.Add(&listener, [this](Ref<Scene> scene) { visited += scene->Name() + " "; });
  }

  // Looks the loader up anew on each call, because a scene change replaces it; do not keep the
  // reference across Travel(). The scene on show must have a loader, as the result is
  // dereferenced.
  SceneLoader& Loader() { return *FindFirst<SceneLoader>(); }
  std::string Travel() {
    app.StepSeconds(2);
    // The exchange empties `visited` while returning it, so a call gives the scenes loaded since
    // the previous one, and an empty string means that none was.
    return std::exchange(visited, {});
  }

  TestApp app;
  Object listener;
  std::string visited;
};

TEST_F(SceneLoading, BackRetracesTheRoadAndSkipsTheQualityChange) {
  Loader().LoadSceneFromName("light");
  EXPECT_EQ(Travel(), "light ");
  Loader().LoadSceneFromName("heavy");
  EXPECT_EQ(Travel(), "QualityChangeScene heavy ");
  // The default level is above the band of 0 to 2 and is cut to its upper end.
  EXPECT_EQ(Slot<Quality>().Level(), 2);

  // Going back crosses the levels as well, from 2 up to the default, so the intermediate scene
  // comes in between. It is no stop of its own: the next step back leads to "home".
  Loader().LoadPreviousScene();
  EXPECT_EQ(Travel(), "QualityChangeScene light ");
  EXPECT_EQ(Slot<Quality>().Level(), Quality::kDefaultLevel);
  Loader().LoadPreviousScene();
  EXPECT_EQ(Travel(), "home ");
}

TEST_F(SceneLoading, TheQualitySceneGoesOnToTheTargetOnceAtTheTenthEndOfFrameAfterItStarts) {
  Loader().LoadSceneFromName("heavy");
  ASSERT_TRUE(app.StepUntil([] { return Scenes().Active().Name() == "QualityChangeScene"; }));
  // Its first end of frame is that of the frame it started in.
  app.Step(8);
  // The frame it started in and the 8 steps make nine ends of frame, one too few. The single step
  // that follows brings the tenth.
  EXPECT_FALSE(app.log.Contains("Loading scene : heavy"));
  app.Step();
  EXPECT_EQ(app.log.Count("Loading scene : heavy"), 1);
  // Many more frames end during this, so the unchanged count afterwards shows that the request is
  // not repeated.
  EXPECT_EQ(Travel(), "QualityChangeScene heavy ");
  EXPECT_EQ(app.log.Count("Loading scene : heavy"), 1);
}

TEST_F(SceneLoading, AnUnknownSceneOrQualityLevelDoesNotStrandTheUser) {
  Loader().LoadSceneFromName("nowhere");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("nowhere"));
  // The earlier failure left "home" and its loader in place to take this request. The band of 9 to
  // 9 provides the unknown level, and the scene is still reached.
  Loader().LoadSceneFromName("absurd");
  EXPECT_EQ(Travel(), "QualityChangeScene absurd ");
}

TEST_F(SceneLoading, ALoadedSceneComesAgainOnlyByReloadingAndBackEndsAtTheFirst) {
  // Holds for the loader of "home" alone; the scenes loaded later bring loaders with their own
  // setting.
  Loader().useAsyncLoading = false;
  Loader().LoadSceneFromNameWithoutHistory("light");
  EXPECT_EQ(Travel(), "light ");
  Loader().LoadSceneFromNameWithoutHistory("light");
  EXPECT_EQ(Travel(), "");
  Loader().ReloadCurrentScene();
  EXPECT_EQ(Travel(), "light ");
  // Neither the requests without history nor the reload recorded a scene. The history is empty, so
  // the way back leads to the first scene of the build.
  Loader().LoadPreviousScene();
  EXPECT_EQ(Travel(), "home ");
  // The way back to the first scene records nothing, so there is nowhere further back to go.
  Loader().LoadPreviousScene();
  EXPECT_EQ(Travel(), "");
}

TEST_F(SceneLoading, AHookCanAskForAReloadByNameOrIndex) {
  EventHook<std::string, bool, bool> byName;
  // The operation is named by text, so a renamed loader method needs the same change in hooks like
  // this one.
  byName.calls.push_back({.target = &Loader(), .operation = "LoadSceneFromNameAndPushHistory"});
  // "home" is on show already, so it is loaded again only because the flags ask for a reload.
  byName.Raise("home", false, true);
  EXPECT_EQ(Travel(), "home ");

  EventHook<int, bool, bool> byIndex;
  byIndex.calls.push_back({.target = &Loader(), .operation = "LoadSceneFromIdAndPushHistory"});
  byIndex.Raise(0, false, true);
  EXPECT_EQ(Travel(), "home ");
}

TEST_F(SceneLoading, TheChosenQualitySurvivesARestart) {
  // Level 1 lies inside the band of "heavy" and is taken as it is. Had the restart lost the
  // choice, the default level would be cut to 2 and the check would fail.
  SceneQualitySettingsHandler::SetCurrentDesiredQuality(1);
  app.Restart();
  Scenes().Load("heavy");
  app.Step();
  EXPECT_EQ(Slot<Quality>().Level(), 1);
}

TEST_F(SceneLoading, ARefusedLoadStillRecordsWhereItCameFromAndTheQualitySceneNeverDoes) {
  Loader().LoadSceneFromName("light");
  EXPECT_EQ(Travel(), "light ");
  // Asking again for the scene on show loads nothing, yet records it: the first step back stays where it is.
  Loader().LoadSceneFromName("light");
  EXPECT_EQ(Travel(), "");
  EXPECT_EQ(SceneLoader::CurrentLoadingScene(), "light");
  // The history now holds "home" and then "light". This step takes "light", which is on show, so
  // nothing loads; the next one takes "home".
  Loader().LoadPreviousScene();
  EXPECT_EQ(Travel(), "");
  Loader().LoadPreviousScene();
  EXPECT_EQ(Travel(), "home ");

  Loader().LoadSceneFromName("light");
  EXPECT_EQ(Travel(), "light ");
  Loader().LoadSceneFromNameWithoutHistory("QualityChangeScene");
  EXPECT_EQ(Travel(), "QualityChangeScene ");
  // Loading the intermediate scene does not replace the name of the scene last asked for.
  EXPECT_EQ(SceneLoader::CurrentLoadingScene(), "light");
  // Asked for from the intermediate scene, which is not recorded; the entry on top is still
  // "home", left there on the way to "light".
  Loader().LoadSceneFromName("home");
  EXPECT_EQ(Travel(), "home ");
  // Back from here is the scene left before the quality change, which is on show and so stays.
  Loader().LoadPreviousScene();
  EXPECT_EQ(Travel(), "");
}

TEST_F(SceneLoading, ARefusedRequestByNameNamesItsSceneOneByIndexDoesNotAndAnEmptyNameRecordsNothing) {
  // "home" is on show, so this request and the next by name are refused yet recorded. A request by
  // index carries no name, which leaves the current loading scene empty.
  Loader().LoadSceneFromId(0);
  EXPECT_EQ(SceneLoader::CurrentLoadingScene(), "");
  EXPECT_TRUE(app.log.Contains("PushSceneHistory : home : home\nhome : home \n"));
  Loader().LoadSceneFromName("home");
  EXPECT_EQ(SceneLoader::CurrentLoadingScene(), "home");
  // The two records counted below belong to the requests for "home". An empty name adds none, and
  // neither does LoadScene() on a loader whose scene file gives no sceneName.
  Loader().LoadSceneFromName("");
  Loader().LoadScene();
  EXPECT_EQ(app.log.Count("PushSceneHistory : "), 2);
  EXPECT_EQ(Travel(), "");
}

TEST_F(SceneLoading, AnOverlaySceneFreezesTheOneBelowUntilItGoes) {
  // Looked up before the overlay arrives, because that scene has an object named "Loader" too.
  const Ref<SceneObject> below = app.Find("Loader");
  // The overlay is active as soon as this returns. Its removal, in contrast, is checked after a
  // step.
  SceneLoader::VeltoraSceneManagementLoad("light");
  EXPECT_FALSE(below->IsActiveSelf());
  EXPECT_EQ(Scenes().Active().Name(), "light");
  SceneLoader::VeltoraSceneManagementUnloadCurrent();
  app.Step();
  EXPECT_TRUE(below->IsActiveSelf());
  EXPECT_EQ(Scenes().Loaded().size(), 1u);
}

TEST(SceneHistory, HoldsTheLastHundredScenesLeftAndThenGoesBackToTheFirstOfTheBuild) {
  TestApp app;
  app.Write("application.json", R"({"scenes": ["s0"]})");
  // From 0 to 100 makes 101 scenes, one more than the history holds.
  for (int i = 0; i <= 100; ++i) {
    app.Write(fmt::format("s{}.scene.json", i),
              R"([{"name": "Loader", "components": {"SceneLoader": {"showLoadingPanel": false}}}])");
    Scenes().Load(fmt::format("s{}", i));
    app.Step();
    // With an empty argument it records the scene on show, so the entries are s0 to s100 in turn.
    SceneLoader::PushSceneHistory({});
  }
  // No step is taken from here on, so s100 stays on show and this reference stays valid while the
  // loads are merely asked for.
  SceneLoader& loader = *FindFirst<SceneLoader>();
  std::vector<std::string> expected;
  for (int i = 100; i >= 1; --i) {
    loader.LoadPreviousScene();
    expected.push_back(fmt::format("LoadPreviousScene s{}", i));
  }
  // Compared as a sequence, not just counted, since the last scene recorded must be the first one
  // taken.
  std::vector<std::string> popped;
  std::istringstream lines(app.log.Text());
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("LoadPreviousScene")) popped.push_back(line);
  }
  EXPECT_EQ(popped, expected);
  // The oldest of the 101 has made way; the empty history leads to the first scene of the build.
  loader.LoadPreviousScene();
  // The count stays at 100 because an empty history has no entry to take. The load goes by index
  // instead, hence an empty name and {0} in the message.
  EXPECT_EQ(app.log.Count("LoadPreviousScene"), 100);
  EXPECT_TRUE(app.log.Contains("[SceneLoader] LoadSceneCoroutine from {s100}-> {} {0}"));
}

TEST(LoadingPanel, ASynchronousLoadBehindItWaitsTheDelaysBeforeItStarts) {
  TestApp app;
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Write("light.scene.json", "[]");
  app.Load(R"([{"template": "@ui/services"}, {"name": "Loader", "components": {"SceneLoader": {
      "useAsyncLoading": false, "uiSyncLoadDelay": 0.5}}}])");
  app.Step();
  bool isLoaded = false;
  Object listener;
  Scenes().onLoaded.Add(&listener, [&](Ref<Scene> scene) { isLoaded |= scene->Name() == "light"; });
  app.Find<SceneLoader>("Loader")->LoadSceneFromName("light");
  // The configured 0.5 seconds are over by now, but a further short wait still holds the load
  // back. After 0.55 + 0.2 = 0.75 seconds the scene is in.
  app.StepSeconds(0.55);
  EXPECT_FALSE(isLoaded);
  EXPECT_TRUE(LoadingPanelManager::Instance()->panel->Owner().IsActiveInHierarchy());
  app.StepSeconds(0.2);
  EXPECT_TRUE(isLoaded);
  // The scene "light" is empty and so has nothing that would hide the panel. The panel also
  // outlives the scene that brought it.
  app.StepSeconds(1);
  EXPECT_TRUE(LoadingPanelManager::Instance()->panel->Owner().IsActiveInHierarchy()) << "The loaded scene hides it";
}

TEST(LoadingPanel, ShowsProgressForAnAsynchronousLoadAWaitOtherwiseAndTheLoadingText) {
  struct Case {
    bool useAsyncLoading;
    bool useTranslation;
    std::string info;
  };
  // The first case expects the progress display and the translated text, the second the waiting
  // display and the bare key of the term.
  for (const Case& c : {Case{true, true, "Loading"}, Case{false, false, "MenuLoading/CHARGEMENT"}}) {
    TestApp app;
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    app.Write("resources/loading.asset.json",
              R"({"type": "TermSource", "languages": ["en"], "terms": {"MenuLoading/CHARGEMENT": ["Loading"]}})");
    // The terms were written while the app was already running, so it is restarted to come up with
    // them; the language is chosen after that.
    app.Restart();
    Localization().SetCurrentLanguage("en");
    app.Write("light.scene.json", "[]");
    app.Load(R"([{"template": "@ui/services"}, {"name": "Loader", "components": {"SceneLoader": {}}}])");
    app.Step();
    const Ref<SceneLoader> loader = app.Find<SceneLoader>("Loader");
    loader->useAsyncLoading = c.useAsyncLoading;
    loader->useTranslation = c.useTranslation;
    loader->LoadSceneFromName("light");
    // Examined right after the request, without a step: the panel must have its display and text
    // before the loading goes on.
    const auto loading = LoadingPanelManager::Instance();
    EXPECT_EQ(loading->progressUi->IsActiveSelf(), c.useAsyncLoading);
    EXPECT_EQ(loading->animatedWaitUi->IsActiveSelf(), !c.useAsyncLoading);
    EXPECT_EQ(loading->Info(), c.info);
    // A scene given as text has no file name and appears as inline1. The last braces are empty
    // because the request was by name, not by index.
    EXPECT_TRUE(app.log.Contains("[SceneLoader] LoadSceneCoroutine from {inline1}-> {light} {}"));
  }
}

TEST(LoadingPanel, IsReleasedWhenTheSceneIsUnknownOrUnreadable) {
  TestApp app;
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Write("broken.scene.json", "[{");
  app.Load(R"([{"template": "@ui/services"}, {"name": "Loader", "components": {"SceneLoader": {}}}])");
  app.Step();
  const auto loading = LoadingPanelManager::Instance();
  // The first name has no file, the second a file whose JSON breaks off. Both failures leave the
  // present scene in place, so its loader serves both rounds.
  for (const std::string scene : {"nowhere", "broken"}) {
    // Put up and checked beforehand, so that its disappearance can be laid to the failed load.
    loading->ShowPanelWithUndeterminedNow();
    ASSERT_TRUE(loading->panel->Owner().IsActiveInHierarchy());
    app.Find<SceneLoader>("Loader")->LoadSceneFromName(scene);
    EXPECT_TRUE(app.StepUntil([&] { return !loading->panel->Owner().IsActiveInHierarchy(); })) << scene;
    EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr(scene));
  }
}

TEST_F(SceneLoading, ALoaderThatForcesTheQualitySceneAndServesTheHandlerPassesThroughItOnce) {
  // As when every scene, the intermediate one included, takes the same forcing loader.
  for (const std::string name : {"light", "QualityChangeScene"}) {
    app.Write(name + ".scene.json", R"([{"name": "Loader", "components": {"SceneLoader": {"showLoadingPanel": false,
        "forceIntermediateScene": true}, "SceneQualitySettingsHandler": {"handlerData": "@bands", "loader": "."}}}])");
  }
  // "home" was loaded before the files were rewritten and its own file lacks the flag, so its live
  // loader is set by hand.
  Loader().forceIntermediateScene = true;
  Loader().LoadSceneFromName("light");
  // No quality change is needed here; the flag alone brings the intermediate scene in. The handler
  // there goes on through a loader that forces it as well, which must not lead into the same scene
  // again.
  EXPECT_EQ(Travel(), "QualityChangeScene light ");
  Loader().LoadPreviousScene();
  EXPECT_EQ(Travel(), "QualityChangeScene home ");
}

TEST_F(SceneLoading, ALoadThatCannotPassThroughTheQualitySceneLeavesNothingForTheNextScene) {
  // "heavy" needs the intermediate scene, which cannot be found under this name, so the load ends
  // in an error and "home" stays.
  FindFirst<SceneQualitySettingsHandler>()->changeQualitySceneName = "missing";
  Loader().LoadSceneFromName("heavy");
  EXPECT_EQ(Travel(), "");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("missing"));
  // "light" needs no quality change and must be the one scene to arrive; a target left over from
  // the failed load could turn up here.
  Loader().LoadSceneFromName("light");
  EXPECT_EQ(Travel(), "light ");
}
}  // namespace
}  // namespace veltora
