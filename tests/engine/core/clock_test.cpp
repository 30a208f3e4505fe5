#include "engine/core/clock.h"

#include <gmock/gmock.h>

#include "support/test_time.h"

namespace veltora {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

struct Frame {
  double real, unscaled, scaled;
  int physicsSteps;
};

/// The next frame, once `length` has passed on the machine's clocks.
Frame NextFrame(FrameClock& clock, TestTime& time, std::chrono::steady_clock::duration length) {
  const double real = clock.RealTime();
  time.Pass(length);
  const double unscaled = clock.UnscaledTime();
  const double scaled = clock.Time();
  clock.BeginFrame();
  int steps = 0;
  while (clock.NextPhysicsStep()) ++steps;
  return {clock.RealTime() - real, clock.UnscaledTime() - unscaled, clock.Time() - scaled, steps};
}

class Clocks : public testing::Test {
 protected:
  Clocks() {
    clock.SetSource(time.Source());
    for (int frame = 0; frame < 3; ++frame) NextFrame(clock, time, milliseconds(16));
  }
  TestTime time;
  FrameClock clock;
};

// The process stopped, or a machine whose steady clock counts its sleep: the frame after is one stall, in every time.
TEST_F(Clocks, APauseCountsAsOneLongestFrame) {
  for (const seconds pause :
       {seconds(6), seconds(minutes(1)), seconds(minutes(5)), seconds(minutes(20)), seconds(hours(9))}) {
    const auto dateBefore = clock.Now();
    const Frame frame = NextFrame(clock, time, pause);
    EXPECT_NEAR(frame.real, clock.longestFrame, 1e-6);
    EXPECT_DOUBLE_EQ(frame.unscaled, clock.longestFrame);
    EXPECT_DOUBLE_EQ(frame.scaled, clock.longestFrame);
    EXPECT_FLOAT_EQ(clock.UnscaledDelta(), clock.longestFrame);
    EXPECT_LE(frame.physicsSteps, 17);
    EXPECT_EQ(clock.Now() - dateBefore, pause) << "The date is the machine's";

    const Frame after = NextFrame(clock, time, milliseconds(250));
    EXPECT_NEAR(after.real, 0.25, 1e-9) << "Time runs on as before";
    EXPECT_NEAR(after.unscaled, 0.25, 1e-9);
  }
}

TEST_F(Clocks, AStallShorterThanAPauseCountsWholeButInScaledTime) {
  const Frame frame = NextFrame(clock, time, seconds(2));
  EXPECT_NEAR(frame.real, 2, 1e-9);
  EXPECT_NEAR(frame.unscaled, 2, 1e-9);
  EXPECT_DOUBLE_EQ(frame.scaled, clock.longestFrame);
}

// A product loading for seconds on the main thread is a long frame, not a pause: it counts whole but in scaled time,
// and a pause after it leaves out only the wait. Real time read during the work never goes back.
TEST_F(Clocks, AFramesOwnWorkCountsWholeBeforeAPauseOrNone) {
  for (const seconds wait : {seconds(0), seconds(minutes(20))}) {
    const double start = clock.RealTime();
    time.Pass(seconds(6));
    const double loaded = clock.RealTime();
    clock.EndFrame();
    const Frame frame = NextFrame(clock, time, wait + milliseconds(16));
    const double counted = wait > seconds(0) ? clock.longestFrame : 0.016;
    EXPECT_NEAR(clock.RealTime() - start, 6 + counted, 1e-6) << wait;
    EXPECT_NEAR(clock.UnscaledDelta(), 6 + counted, 1e-6) << wait;
    EXPECT_DOUBLE_EQ(frame.scaled, clock.longestFrame) << wait;
    EXPECT_GE(clock.RealTime(), loaded) << wait;
  }
}

TEST(Clock, AStartSlowerThanAPauseCountsWhole) {
  TestTime time;
  FrameClock clock;
  clock.SetSource(time.Source());
  time.Pass(std::chrono::seconds(7));
  const double started = clock.RealTime();
  clock.BeginFrame();
  // It ran on the machine's time for a moment before it read the test's.
  EXPECT_NEAR(clock.UnscaledDelta(), 7, 1e-3);
  EXPECT_GE(clock.RealTime(), started);
}

// A machine asleep whose steady clock stood still: only the date jumped, and nothing that moves takes a leap.
TEST_F(Clocks, TheDateJumpsAloneWhenTheSteadyClockStoodStill) {
  const auto dateBefore = clock.Now();
  time.date += hours(7);
  const Frame frame = NextFrame(clock, time, milliseconds(16));
  EXPECT_NEAR(frame.unscaled, 0.016, 1e-9);
  EXPECT_NEAR(frame.scaled, 0.016, 1e-9);
  EXPECT_EQ(clock.Now() - dateBefore, hours(7) + milliseconds(16));
}

TEST_F(Clocks, ASetDateRunsOnThroughAPause) {
  const auto set = std::chrono::sys_days(std::chrono::year(2024) / 3 / 9) + hours(14);
  clock.SetNow(set);
  NextFrame(clock, time, hours(3));
  EXPECT_NEAR(std::chrono::duration<double>(clock.Now() - set).count(), 3 * 3600, 1e-6);
}

TEST_F(Clocks, AStepNeverCountsAsAPause) {
  clock.SetStep(3600.0);
  const Frame frame = NextFrame(clock, time, {});
  EXPECT_EQ(frame.unscaled, 3600);
  EXPECT_EQ(frame.scaled, 3600);
  clock.SetStep(std::nullopt);
  EXPECT_NEAR(NextFrame(clock, time, milliseconds(16)).real, 0.016, 1e-9)
      << "The real clock goes on from where the steps left it";
}

}  // namespace
}  // namespace veltora
