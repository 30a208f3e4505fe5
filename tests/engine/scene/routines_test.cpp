#include <thread>

#include "engine/scene/background.h"
#include "probe.h"
#include "support/test_time.h"

namespace veltora {
namespace {

using testing::HasSubstr;

Routine Between(std::string name, Wait wait, std::function<void()> then = {}) {
  const OnExit unwound([&] { Probe::Note(name + ".out"); });
  Probe::Note(name + ".in");
  co_await wait;
  if (then) then();
  Probe::Note(name + ".done");
}

Routine Around(Routine inner) {
  co_await inner;
  Probe::Note("outer.done");
}

class Routines : public testing::Test {
 protected:
  Routines() { Probe::TakeJournal(); }
  TestApp app;
  Ref<Probe> probe = AddProbe("p");
};

TEST_F(Routines, EachWaitEndsInItsFrame) {
  const std::pair<std::function<Wait()>, int> cases[] = {{[] { return Until([] { return true; }); }, 0},
                                                         {EndOfFrame, 0},
                                                         {NextFrame, 1},
                                                         {[] { return Seconds(0); }, 1},
                                                         {[] { return Seconds(0.5); }, 30},
                                                         {[] { return RealSeconds(0.1); }, 6}};
  for (const auto& [wait, frames] : cases) {
    RoutineHandle routine;
    probe->on["frame"] = [&] {
      probe->on.clear();
      routine = probe->Start(Between("r", wait()));
    };
    int waited = 0;
    for (app.Step(); routine.IsRunning() && waited < 100; app.Step()) ++waited;
    EXPECT_EQ(waited, frames);
  }
}

// A toast's or a timer's wait on real time, like one on game time, goes on after the lid is opened from where it
// stood: it neither ends at once nor runs its missed time.
TEST_F(Routines, WaitsGoOnAfterAPauseFromWhereTheyStood) {
  TestTime time;
  Clock().SetStep(std::nullopt);
  Clock().SetSource(time.Source());
  const RoutineHandle real = probe->Start(Between("real", RealSeconds(2)));
  const RoutineHandle scaled = probe->Start(Between("scaled", Seconds(2)));
  time.Pass(std::chrono::milliseconds(200));
  app.Step();
  time.Pass(std::chrono::minutes(20));
  app.Step();
  EXPECT_TRUE(real.IsRunning());
  EXPECT_TRUE(scaled.IsRunning());
  int frames = 0;
  for (; (real.IsRunning() || scaled.IsRunning()) && frames < 1000; ++frames) {
    time.Pass(std::chrono::milliseconds(10));
    app.Step();
  }
  EXPECT_NEAR(frames, (2 - 0.2 - Clock().longestFrame) * 100, 2);
}

// A product that took six seconds to load on the main thread made a long frame, not a pause: the toast that says it
// is ready still stays its time.
TEST_F(Routines, AWaitOnRealTimeBegunAtTheEndOfALongFrameLastsItsTime) {
  TestTime time;
  Clock().SetStep(std::nullopt);
  Clock().SetSource(time.Source());
  RoutineHandle toast;
  probe->on["frame"] = [&] {
    probe->on.clear();
    time.Pass(std::chrono::seconds(6));
    toast = probe->Start(Between("toast", RealSeconds(2)));
  };
  app.Step();
  int frames = 0;
  for (; toast.IsRunning() && frames < 1000; ++frames) {
    time.Pass(std::chrono::milliseconds(10));
    app.Step();
  }
  EXPECT_NEAR(frames, 200, 2);
}

TEST_F(Routines, AnEndOfFrameWaitBegunInThatPhaseEndsInTheNextFrame) {
  probe->Start(Between("a", EndOfFrame(), [&] { probe->Start(Between("b", EndOfFrame())); }));
  app.Step();
  EXPECT_EQ(Probe::TakeJournal(), "a.in b.in a.done a.out");
  app.Step();
  EXPECT_EQ(Probe::TakeJournal(), "b.done b.out");
}

TEST_F(Routines, DisablingUnwindsAwaitedChildrenAndInactiveObjectsStartNothing) {
  probe->Start(Around(Between("inner", Seconds(1))));
  probe->Owner().SetActive(false);
  EXPECT_EQ(Probe::TakeJournal(), "inner.in inner.out p.disabled");
  EXPECT_FALSE(probe->Start(Between("never", NextFrame())).WasStarted());
  app.StepSeconds(2);
  EXPECT_EQ(Probe::TakeJournal(), "");
}

TEST_F(Routines, OneThatDestroysItsOwnObjectRunsOnToItsNextWait) {
  probe->Start(Around(Between("inner", NextFrame(), [&] { probe->Owner().DestroyNow(); })));
  app.Step(2);
  EXPECT_EQ(Probe::TakeJournal(), "inner.in p.disabled p.destroyed inner.done inner.out");
}

TEST_F(Routines, AnErrorEndsThoseThatAwaitItAndIsLoggedOnce) {
  const RoutineHandle failing = probe->Start(Around(Between("inner", NextFrame(), [] { throw Error("boom"); })));
  const RoutineHandle waiting = probe->Start([](RoutineHandle other) -> Routine {
    co_await other;
    Probe::Note("waiter.done");
  }(failing));
  app.Step();
  EXPECT_EQ(app.log.TakeErrors(), "p (Probe): boom\n");
  EXPECT_EQ(Probe::TakeJournal(), "inner.in inner.out");
  EXPECT_FALSE(waiting.IsRunning());
}

class Errand : public Component {
 public:
  int trips = 0;
  Task<int> Go() {
    const OnExit count([this] { ++trips; });
    const std::thread::id worker = co_await InBackground([] { return std::this_thread::get_id(); });
    co_return worker != std::this_thread::get_id() ? 42 : 0;
  }
};

TEST_F(Routines, TasksOutliveDisablingButNotTheirObject) {
  const Ref<Errand> errand = probe->Owner().Add<Errand>();
  const Task<int> first = errand->Go();
  errand->SetEnabled(false);
  ASSERT_TRUE(app.StepUntil([&] { return first.IsDone(); }));
  EXPECT_EQ(first.Result(), 42);

  const Task<int> second = errand->Go();
  errand->DestroyNow();
  app.Step();
  EXPECT_THROW(second.Result(), Cancelled);

  const Task<> failing = InBackground([] { throw Error("far away"); });
  probe->Start([](Task<> task) -> Routine { co_await task; }(failing));
  ASSERT_TRUE(app.StepUntil([&] { return failing.IsDone(); }));
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("far away"));
}

/// Counts the copies made of it.
struct Counted {
  int* copies;
  explicit Counted(int* counter) : copies(counter) {}
  Counted(const Counted& other) : copies(other.copies) { ++*copies; }
  Counted(Counted&&) = default;
  Counted& operator=(const Counted&) = delete;
  Counted& operator=(Counted&&) = delete;
  ~Counted() = default;
};

TEST_F(Routines, ATaskAwaitedAsItIsMadeHandsOverItsResultAndOneKeptElsewhereCopiesIt) {
  int copies = 0;
  bool done = false;
  probe->Start([](int* counter, bool* finished) -> Routine {
    const Counted handed = co_await InBackground([counter] { return Counted(counter); });
    EXPECT_EQ(*counter, 0) << "moved, not copied";
    EXPECT_EQ(handed.copies, counter);
    const Task<Counted> kept = InBackground([counter] { return Counted(counter); });
    const Counted copy = co_await kept;
    EXPECT_EQ(*counter, 1);
    EXPECT_EQ(copy.copies, counter);
    EXPECT_EQ(kept.Result().copies, counter) << "the kept task still has its result";
    *finished = true;
  }(&copies, &done));
  EXPECT_TRUE(app.StepUntil([&] { return done; }));
}

TEST_F(Routines, InvocationsRepeatWhileDisabledUntilCancelled) {
  int calls = 0;
  probe->InvokeRepeating(0.5f, 0.25f, [&] { ++calls; });
  probe->SetEnabled(false);
  app.StepSeconds(1.1);
  EXPECT_EQ(calls, 3);
  probe->CancelInvocations();
  app.StepSeconds(1);
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace veltora
