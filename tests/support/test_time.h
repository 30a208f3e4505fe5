#pragma once

#include <chrono>

#include "engine/core/clock.h"

namespace veltora {

/// The machine's clocks for the frame clock, moved on only by the test: together, as while the program runs or is
/// stopped, or the date alone, as while a machine sleeps whose steady clock stands still meanwhile.
struct TestTime {
  std::chrono::steady_clock::time_point steady{std::chrono::hours(100)};
  std::chrono::system_clock::time_point date{std::chrono::sys_days(std::chrono::year(2027) / 1 / 2)};

  FrameClock::Source Source() {
    return {.steady = [this] { return steady; }, .date = [this] { return date; }};
  }
  void Pass(std::chrono::steady_clock::duration length) {
    steady += length;
    date += length;
  }
};

}  // namespace veltora
