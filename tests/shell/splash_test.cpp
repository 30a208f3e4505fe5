/*
 * Plays the two splash screen components in a small scene and checks which of their parts show at
 * a given time and when the splash hides or goes. Begin writes the application file and both
 * scenes, loads the opening one and takes a first step; the test then moves time on and looks
 * objects up by name. A test that expects removal takes a reference beforehand, since a lookup by
 * name needs the object to be there.
 */
#include <gmock/gmock.h>

#include "engine/ui/controls/slider.h"
#include "engine/ui/text/label.h"
#include "support/test_app.h"

namespace veltora {
namespace {

class Splash : public testing::Test {
 protected:
  /// The opening animation lasts one second.
  void Begin(const std::string& component, const std::string& moreFields) {
    // The scene list is written out here, so a test that wants another order must change scenes
    // before it calls Begin.
    app.Write("application.json", R"({"version": "2.4.1", "scenes": )" + scenes + "}");
    app.Write("next.scene.json", "[]");
    // A comma follows moreFields, so it must hold at least one whole field and no comma at its
    // end.
    app.Write("opening.scene.json",
              R"([{"name": "Splash", "components": {")" + component + R"(": {)" + moreFields + R"(,
        "backgroundImage": "./Backdrop", "foregroundImage": "./Curtain", "animator": "./Logo"}}, "children": [
      {"name": "Backdrop", "components": {"Image": {}}}, {"name": "Curtain", "components": {"Image": {}}}, {"name": "Page"},
      {"name": "Version", "components": {"Label": {"text": "authored"}}}, {"name": "Bar", "components": {"Slider": {}}},
      {"name": "Logo", "components": {"Animator": {"controller": {"layers": [{"states": [{"name": "Rise", "clip": {
        "tracks": [{"property": "LocalPosition", "times": [0, 1], "values": [[0, 0, 0], [0, 1, 0]]}]}}]}]}}}}]}])");
    Scenes().Load("opening");
    app.Step();
  }
  bool Shows(const char* object) { return app.Find(object)->IsActiveInHierarchy(); }

  TestApp app;
  std::string scenes = R"(["opening", "next"])";
};

TEST_F(Splash, HoldsItsPageOverTheNextSceneAndThenRemovesItself) {
  // The scene after it in the build, whatever the first one is.
  scenes = R"(["intro", "opening", "next"])";
  Begin("VeltoraSplashScreenManager",
        R"("page": "./Page", "minDisplayTime": 60, "uiVersion": "./Version", "progress": "./Bar")");
  const Ref<SceneObject> splash = app.Find("Splash");
  EXPECT_EQ(app.Find<Label>("Splash/Version")->Text(), "2.4.1");
  // By 1.3 seconds the one-second animation is over but the logo is still held, so the page is not
  // up yet.
  app.StepSeconds(1.3);
  EXPECT_TRUE(Shows("Logo") && !Shows("Page"));
  ASSERT_TRUE(app.StepUntil([] { return Scenes().Active().Name() == "next"; }));
  app.StepSeconds(2);
  EXPECT_TRUE(Shows("Page") && !Shows("Logo") && !Shows("Curtain"));
  EXPECT_EQ(app.Find<Slider>("Splash/Bar")->Value(), 1);
  app.StepSeconds(60);
  EXPECT_FALSE(splash);
}

TEST_F(Splash, TheLeastTimeOnShowCountsFromTheStartOfTheLoad) {
  // The load starts after the animation, its hold and the two curtain fades: about two seconds in.
  Begin("VeltoraSplashScreenManager",
        R"("page": "./Page", "minDisplayTime": 3, "displayVersion": false, "uiVersion": "./Version")");
  const Ref<SceneObject> splash = app.Find("Splash");
  EXPECT_EQ(app.Find<Label>("Splash/Version")->Text(), "authored");
  app.StepSeconds(4.5);
  // With the load starting about 2 seconds in, the 3 second minimum ends near 5, so the page still
  // shows at 4.5 and is gone by 6.
  EXPECT_TRUE(Shows("Page"));
  app.StepSeconds(1.5);
  // The reference is tested first: once the splash is destroyed, Shows would have no Page to look
  // at.
  EXPECT_FALSE(splash && splash->IsActiveInHierarchy() && Shows("Page"));
  app.StepSeconds(1);
  EXPECT_FALSE(splash);
}

TEST_F(Splash, ThePlainOneHidesItselfAndCanPlayAgain) {
  Begin("SplashscreenController", R"("animeName": "Rise")");
  for (int showing = 0; showing < 2; ++showing) {
    app.Find("Splash")->SetActive(true);
    app.StepSeconds(1.3);
    EXPECT_TRUE(Shows("Logo") && Shows("Backdrop") && !Shows("Curtain"));
    app.StepSeconds(1.2);
    EXPECT_FALSE(Shows("Splash"));
  }
  EXPECT_EQ(Scenes().Active().Name(), "opening");
}

TEST_F(Splash, ACutShowIsNotTakenUpAgainWhenTheSplashComesBack) {
  Begin("SplashscreenController", R"("animeName": "Rise")");
  app.StepSeconds(0.5);
  app.Find("Splash")->SetActive(false);
  app.Find("Splash")->SetActive(true);
  // Three seconds is longer than the 2.5 in which a whole show hides the splash, so a logo still
  // up means the cut show did not run on to its end.
  app.StepSeconds(3);
  EXPECT_TRUE(Shows("Splash") && Shows("Logo"));
}

TEST_F(Splash, OneThatIsNotToDestroyItselfStaysWithItsPartsHidden) {
  Begin("VeltoraSplashScreenManager", R"("page": "./Page", "autodestroy": false)");
  ASSERT_TRUE(app.StepUntil([] { return Scenes().Active().Name() == "next"; }));
  app.StepSeconds(2);
  EXPECT_TRUE(Shows("Splash"));
  EXPECT_FALSE(Shows("Page") || Shows("Backdrop") || Shows("Curtain") || Shows("Logo"));
}

TEST_F(Splash, TimesThatAreNotNumbersOrBelowZeroHoldNothing) {
  Begin("VeltoraSplashScreenManager", R"("page": "./Page", "minDisplayTime": "NaN", "waitDelay": "NaN",
      "fadeInDelay": "NaN", "fadeOutDelay": -1)");
  const Ref<SceneObject> splash = app.Find("Splash");
  ASSERT_TRUE(app.StepUntil([] { return Scenes().Active().Name() == "next"; }));
  // A comparison with NaN is false, so a wait for such a time could go on forever; removal within
  // a second shows that it counts as no wait.
  app.StepSeconds(1);
  EXPECT_FALSE(splash);
}
}  // namespace
}  // namespace veltora
