/*
 * Checks a stack of overlay scenes: loading one switches the covered scene's objects off and makes
 * the overlay active, and unloading takes the last overlay away and gives a covered scene back.
 * Overlays go newest first but covered scenes return oldest first, so with two layers the scene
 * given back is not the one directly below. The state after an unload is checked one step later,
 * and the loader in the base scene shows whether the base is switched on.
 */
#include <gmock/gmock.h>

#include "shell/scenes/scene_loader.h"
#include "shell/scenes/veltora_scene_management.h"
#include "support/test_app.h"

namespace veltora {
namespace {

class SceneStack : public testing::Test {
 protected:
  TestApp app;
  VeltoraSceneManagement stack;
  // Members are initialised in the order of their declaration: the app, then the scene loaded into
  // it, then the loader found in that scene. Keep this order.
  const Ref<Scene> base = app.Load(R"([{"name": "Base", "components": {"SceneLoader": {}}}])");
  const Ref<SceneLoader> inBase = app.Find<SceneLoader>("Base");
};

TEST_F(SceneStack, AnOverlayAskedForByTheCoveredSceneBecomesActive) {
  app.Write("overlay.scene.json", "[]");
  // The coroutine runs on a component of the very scene it covers, so it has to finish although
  // that component is switched off on the way.
  inBase->Start(stack.LoadSceneCoroutine("overlay"));
  ASSERT_TRUE(app.StepUntil([] { return Scenes().Active().Name() == "overlay"; }));
  EXPECT_FALSE(inBase->IsActiveAndEnabled());
  stack.UnloadCurrentScene();
  app.Step();
  EXPECT_TRUE(inBase->IsActiveAndEnabled());
  EXPECT_FALSE(Scenes().Find("overlay"));
}

TEST_F(SceneStack, OverlaysGiveBackTheCoveredScenesOldestFirst) {
  app.Write("first.scene.json", R"([{"name": "First"}])");
  app.Write("second.scene.json", R"([{"name": "Second"}])");
  // Reads the first root alone; at(0) throws for a scene without roots, which is why both overlays
  // contain an object.
  const auto isShown = [](const std::string& scene) { return Scenes().Find(scene)->Roots().at(0)->IsActiveSelf(); };
  stack.LoadScene("first");
  stack.LoadScene("second");
  EXPECT_EQ(Scenes().Active().Name(), "second");
  EXPECT_FALSE(inBase->IsActiveAndEnabled());
  EXPECT_FALSE(isShown("first"));

  // Covered so far are the base and then "first". The base is given back as the older one, while
  // "first" stays switched off.
  stack.UnloadCurrentScene();
  app.Step();
  EXPECT_FALSE(Scenes().Find("second"));
  EXPECT_EQ(&Scenes().Active(), base.Get());
  EXPECT_TRUE(inBase->IsActiveAndEnabled());
  EXPECT_FALSE(isShown("first"));

  // Now "first" is next in line and becomes active. The base stays switched on as well, as the
  // last check confirms.
  stack.UnloadCurrentScene();
  app.Step();
  EXPECT_EQ(Scenes().Active().Name(), "first");
  EXPECT_TRUE(isShown("first"));

  // Nothing is left to give back, and the last overlay has gone already.
  stack.UnloadCurrentScene();
  app.Step();
  EXPECT_EQ(Scenes().Active().Name(), "first");
  EXPECT_TRUE(Scenes().Find("first") && inBase->IsActiveAndEnabled());
}

TEST_F(SceneStack, AScenePutAwayByAnotherLoadIsNotGivenBackInPlaceOfTheOneCoveredLater) {
  app.Write("help.scene.json", R"([{"name": "Help"}])");
  app.Write("product.scene.json", R"([{"name": "Product"}])");
  stack.LoadScene("help");
  Scenes().Load("product");  // Takes the place of the base and of its overlay.
  app.Step();
  // The reference turns false once its scene is gone; without that the rest would prove nothing.
  ASSERT_FALSE(base);
  stack.LoadScene("help");
  EXPECT_FALSE(Scenes().Find("product")->Roots().at(0)->IsActiveSelf());

  // Oldest first would mean the base, which the first overlay covered. It no longer exists, so the
  // scene given back must be "product".
  stack.UnloadCurrentScene();
  app.Step();
  EXPECT_FALSE(Scenes().Find("help"));
  EXPECT_EQ(Scenes().Active().Name(), "product");
  EXPECT_TRUE(Scenes().Find("product")->Roots().at(0)->IsActiveSelf());
}

TEST_F(SceneStack, AnOverlayLaidOverItselfMakesTheNewCopyActiveAndGoesFirst) {
  app.Write("help.scene.json", R"([{"name": "Help"}])");
  const auto copies = [] {
    std::vector<Ref<Scene>> found;
    // Gathered by hand because two scenes share the name. The newer copy is expected last.
    for (const Ref<Scene>& scene : Scenes().Loaded()) {
      if (scene->Name() == "help") found.push_back(scene);
    }
    return found;
  };
  stack.LoadScene("help");
  stack.LoadScene("help");
  ASSERT_EQ(copies().size(), 2u);
  // The name cannot tell the copies apart, so scenes are compared by address.
  EXPECT_EQ(&Scenes().Active(), copies().back().Get());
  EXPECT_FALSE(copies().front()->Roots().at(0)->IsActiveSelf());
  EXPECT_TRUE(copies().back()->Roots().at(0)->IsActiveSelf());

  // The newer copy goes and the base returns as the oldest covered scene; the remaining copy stays
  // loaded but switched off.
  stack.UnloadCurrentScene();
  app.Step();
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_FALSE(copies().front()->Roots().at(0)->IsActiveSelf());
  EXPECT_EQ(&Scenes().Active(), base.Get());
  EXPECT_TRUE(inBase->IsActiveAndEnabled());
}

TEST_F(SceneStack, AnUnreadableOverlayLeavesNoBlankScreen) {
  // The JSON breaks off, so there is no overlay to show. The base must be on and active as soon as
  // LoadScene returns, without a step.
  app.Write("overlay.scene.json", "[{");
  stack.LoadScene("overlay");
  EXPECT_NE(app.log.TakeErrors(), "");
  EXPECT_TRUE(inBase->IsActiveAndEnabled());
  EXPECT_EQ(&Scenes().Active(), base.Get());
}

}  // namespace
}  // namespace veltora
