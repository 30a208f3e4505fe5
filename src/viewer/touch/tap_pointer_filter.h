#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace veltora {

/// Counts taps that follow each other by less than `tapDelay`, and lets one action through at the end of such a run
/// when the count lies within bounds. A run ends `tapDelay` seconds of scaled time and one frame after its last tap.
struct TapPointerFilter {
  int minTap = 1;
  int maxTap = 10;
  float tapDelay = 0.5f;
  int currentCount = 0;  ///< Taps in the current run.
  RoutineHandle currentCoroutine;

  /// Registers one tap: starts on `owner` the wait that ends the run, which calls `action` with the position of the
  /// run's last tap. The owner keeps the filter and outlives the wait.
  RoutineHandle FilterTap(Component& owner, std::function<void(Vec2)> action, Vec2 position);
  /// Ends a pending run without acting; owners call it when they are disabled.
  void DisableFilter();

  static void Describe(TypeBuilder<TapPointerFilter>& type);

 private:
  Routine EndOfRun(std::function<void(Vec2)> action, Vec2 position);
};

}  // namespace veltora
