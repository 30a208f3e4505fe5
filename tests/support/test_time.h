#pragma once

#include <chrono>
#include <memory>

#include "engine/core/clock.h"

namespace veltora {

/// The machine's clocks for the frame clock, moved on only by the test: together, as while the program runs or is
/// stopped, or the date alone, as while a machine sleeps whose steady clock stands still meanwhile. The clock reads
/// them from a place of their own, which stays while it does, so that one given them by a test that ended before the
/// application reads times that stand still rather than freed memory.
class TestTime {
  struct Times {
    std::chrono::steady_clock::time_point steady{std::chrono::hours(100)};
    std::chrono::system_clock::time_point date{std::chrono::sys_days(std::chrono::year(2027) / 1 / 2)};
  };
  std::shared_ptr<Times> times_ = std::make_shared<Times>();

 public:
  std::chrono::steady_clock::time_point& steady = times_->steady;
  std::chrono::system_clock::time_point& date = times_->date;

  TestTime() = default;
  TestTime(const TestTime&) = delete;
  TestTime& operator=(const TestTime&) = delete;

  FrameClock::Source Source() const {
    return {.steady = [times = times_] { return times->steady; }, .date = [times = times_] { return times->date; }};
  }
  void Pass(std::chrono::steady_clock::duration length) {
    steady += length;
    date += length;
  }
};

}  // namespace veltora
