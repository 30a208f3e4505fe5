/*
 * Checks singletons made on demand, actions deferred by frames or seconds, text and angle helpers,
 * and a component lookup that caches what it finds. A singleton comes either from the first call
 * to Instance or from a component already in the scene, and its type remembers when that one was
 * destroyed. Deferred actions are tasks started on a component, so they advance only as the test
 * steps the app and stop with their component. The small components at the top note what they see
 * at wake-up or in a frame for the tests to read.
 */
#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_registry.h"
#include "engine/text/culture.h"
#include "kit/actions/object_switches.h"
#include "kit/services/helpers.h"
#include "kit/services/scenix_cached_component.h"
#include "kit/services/singleton_template.h"
#include "support/test_app.h"

namespace veltora {

class Concierge final : public SingletonTemplate<Concierge> {
 public:
  Ref<Concierge> seenWhileCreated;

 private:
  // Asks for the instance while it is still being made. This must give the object itself, not
  // start a second creation.
  void OnCreated() override {
    SingletonTemplate::OnCreated();
    seenWhileCreated = Instance();
  }
};

class Porter final : public SingletonTemplate<Porter> {
 public:
  static void Describe(TypeBuilder<Porter>& type) { type.Base<SingletonBase>(); }
};

/// Asks for the porter as soon as it is made.
class PorterSeeker final : public Component {
 public:
  // Static, so the notes outlive the seekers and the scene they were in; a test has to clear it
  // before use.
  inline static std::string found;

 private:
  void OnCreated() override { found += Porter::Instance() ? "found " : "none "; }
};

namespace {

TEST(SingletonTemplate, IsMadeOnceOnDemand) {
  TestApp app;
  const Ref<Concierge> concierge = Concierge::Instance();
  EXPECT_EQ(concierge->Owner().name, "(singleton) veltora::Concierge");
  EXPECT_EQ(concierge->seenWhileCreated, concierge);
  EXPECT_EQ(Concierge::Instance(), concierge);
  // Three requests, one of them from within OnCreated, led to a single creation.
  EXPECT_EQ(app.log.Count("was created and is kept across scene loads."), 1);
}

TEST(SingletonTemplate, OfTwoTheFirstIsTakenWithOneError) {
  TestApp app;
  const Ref<Porter> first = SceneObject::Create("First")->Add<Porter>();
  SceneObject::Create("Second")->Add<Porter>();
  EXPECT_EQ(Porter::Instance(), first);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("never be more than 1 singleton"));
  EXPECT_EQ(Porter::Instance(), first);
  // The surplus singleton is reported but not removed.
  EXPECT_EQ(FindAll<Porter>().size(), 2u);
}

TEST(SingletonTemplate, ADestroyedOneSilencesItsTypeUntilAnotherIsCreated) {
  TestApp app;
  Porter::Instance()->Owner().Destroy();
  // The step lets the destruction take effect before the instance is asked for.
  app.Step();
  EXPECT_FALSE(Porter::Instance());
  EXPECT_TRUE(app.log.Contains("[Singleton] Instance 'veltora::Porter' already destroyed"));
  // The silence belongs to one type: another singleton can still be made on demand.
  EXPECT_TRUE(Concierge::Instance());
  const Ref<Porter> next = SceneObject::Create("Next")->Add<Porter>();
  EXPECT_EQ(Porter::Instance(), next);
}

TEST(SingletonTemplate, TheNextSceneFindsItsOwnOnlyOnceThatHasWoken) {
  TestApp app;
  Types().Add<Porter, PorterSeeker>();
  app.Write("next.scene.json", R"([{"name": "Early", "components": {"PorterSeeker": {}}},
      {"name": "Desk", "components": {"Porter": {}}}, {"name": "Late", "components": {"PorterSeeker": {}}}])");
  // The first scene's porter goes away when the next scene loads, so its type is silenced when
  // Early wakes. Objects wake in the order of the file: Early finds none, Desk brings the new
  // porter, and Late finds it.
  app.Load(R"([{"name": "Desk", "components": {"Porter": {}}}])");
  ASSERT_TRUE(Porter::Instance());
  PorterSeeker::found.clear();
  Scenes().Load("next");
  app.Step();
  EXPECT_EQ(PorterSeeker::found, "none found ");
  EXPECT_EQ(Porter::Instance(), app.Find<Porter>("Desk"));
  EXPECT_EQ(app.log.Count("'veltora::Porter' already destroyed"), 1);
  // Early's request did not make a porter on demand, which would have competed with the one on
  // Desk.
  EXPECT_EQ(app.log.Count("was created"), 0);
}

/// At its first frame, defers a note by one frame.
class EndOfFrameNote final : public Component {
 public:
  std::string notes;

 private:
  void OnFrame() override {
    notes += "frame ";
    // The comparison holds in the first frame only, so a single action is deferred.
    if (notes == "frame ") Start(Helpers::InvokeWaitEndFrame([this] { notes += "end "; }, 1));
  }
};

TEST(Helpers, OneFrameFromWithinAFrameIsTheEndOfThatFrame) {
  TestApp app;
  const Ref<EndOfFrameNote> note = SceneObject::Create("Note")->Add<EndOfFrameNote>();
  app.Step();
  EXPECT_EQ(note->notes, "frame end ");
  app.Step();
  EXPECT_EQ(note->notes, "frame end frame ");
}

TEST(Helpers, DefersAnActionByFrames) {
  TestApp app;
  const Ref<Porter> host = Porter::Instance();
  std::string ran;
  // Counts of 0 and below run as soon as they are started, before any step. The others wait for
  // that many steps, so 1 runs before 2 although it was started later.
  for (const int frames : {2, 1, 0, -3}) {
    host->Start(Helpers::InvokeWaitEndFrame([&ran, frames] { ran += std::to_string(frames) + " "; }, frames));
  }
  // An empty action must be tolerated when its time comes.
  host->Start(Helpers::InvokeWaitEndFrame({}, 1));
  for (const char* expected : {"0 -3 ", "0 -3 1 ", "0 -3 1 2 "}) {
    EXPECT_EQ(ran, expected);
    app.Step();
  }
}

TEST(Helpers, DefersAnActionBySecondsOfGameTimeWhileItsComponentRuns) {
  TestApp app;
  Clock().timeScale = 0.5f;
  const Ref<Porter> host = Porter::Instance();
  const Ref<Concierge> stopped = Concierge::Instance();
  std::string ran;
  host->Start(Helpers::InvokeWaitForSecond([&ran] { ran += "host "; }, 1));
  host->Start(Helpers::InvokeWaitForSecond({}, 1));
  stopped->Start(Helpers::InvokeWaitForSecond([&ran] { ran += "stopped "; }, 1));
  stopped->SetEnabled(false);
  // At half speed 1.9 seconds are 0.95 of game time, just short of 1; another 0.2 brings it to
  // 1.05. The action on the disabled component does not run.
  app.StepSeconds(1.9);
  EXPECT_EQ(ran, "");
  app.StepSeconds(0.2);
  EXPECT_EQ(ran, "host ");
}

TEST(Helpers, FormatsSizesAndAngles) {
  TestApp app;
  SetCurrentCulture("en-US");
  // Units step by 1024, so 1000 stays in bytes and G3 shortens it to 1E+03, while 1536 / 1024
  // gives 1.5. INT64_MIN is -8 x 2^60; its magnitude does not fit in 64 signed bits, so it cannot
  // simply be negated.
  const std::pair<std::int64_t, const char*> cases[] = {{0, "0 o"},          {1000, "1E+03 o"}, {1536, "1.5 Ko"},
                                                        {1048576, "1 Mo"},   {-2048, "-2 Ko"},  {5368709120, "5 Go"},
                                                        {INT64_MIN, "-8 Eo"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Helpers::FormattedDataSize(bytes, "G3"), text);
  // Zero bypasses the number format: P0 would have added a percent sign.
  EXPECT_EQ(Helpers::FormattedDataSize(0, "P0"), "0 o");
  SetCurrentCulture("fr-FR");
  EXPECT_EQ(Helpers::FormattedDataSize(1536, "G3"), "1,5 Ko");
  // Clockwise turns are negative, opposite vectors give +180, and a vector without length gives 0.
  EXPECT_FLOAT_EQ(Helpers::SignedAngle({0, 1}, {1, 0}), -90);
  EXPECT_FLOAT_EQ(Helpers::SignedAngle({1, 0}, {-1, 0}), 180);
  EXPECT_EQ(Helpers::SignedAngle({}, {1, 0}), 0);
}

TEST(ScenixCachedComponent, LooksAgainUntilThereIsOne) {
  TestApp app;
  const Ref<SceneObject> object = SceneObject::Create("Lamp");
  ScenixCachedComponent<GameobjectsToggle> lookup(object);
  // A miss is not remembered, so the same lookup finds the component copied onto the object later.
  EXPECT_FALSE(lookup.Cached());
  const Ref<GameobjectsToggle> original =
      ScenixCachedComponent<GameobjectsToggle>(SceneObject::Create("Other"), true).Cached();
  original->startState = false;
  Helpers::CopyComponent(*original, *object);
  EXPECT_FALSE(lookup.Cached()->startState);

  // A cached component that has been destroyed is looked up again, or added again when asked to.
  ScenixCachedComponent<GameobjectsToggle> adding(original->Owner(), true);
  EXPECT_EQ(adding.Cached(), original);
  original->Destroy();
  app.Step();
  EXPECT_TRUE(adding.Cached());
  EXPECT_NE(adding.Cached(), original);
}

}  // namespace
}  // namespace veltora
