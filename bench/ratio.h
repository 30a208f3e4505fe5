#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace veltora {

/// Declares a measurement: `measured` may take at most `target` times as long as `baseline`, in the same run.
///
///     const Ratio kIdle("scene/100,000 idle objects : none", 1.2, FrameWithIdleObjects, EmptyFrame);
///
/// Both cases are ordinary benchmark functions. They run several times in turn, and the fastest run of each counts,
/// which keeps the figure steady on a busy machine. Times are wall-clock times, so other threads' work is included.
struct Ratio {
  using Case = std::function<void(benchmark::State&)>;
  Ratio(std::string name, double target, Case measured, Case baseline);
};

/// Declares a measurement of two cases too alike for `Ratio` to tell apart on a busy machine, such as two frames
/// that differ by a few per cent: `make` builds both, as steps that each do one pass, and they run by turns, a pass of
/// each at a time, so that whatever slows the machine slows both alike. The figure is the median of the ratios of
/// the passes taken side by side.
struct PairedRatio {
  using Step = std::function<void()>;
  PairedRatio(std::string name, double target, std::function<std::pair<Step, Step>()> make);
};

/// Declares a figure that is not a time, such as memory. `measure` runs once and may be at most `target`. A
/// `baseline`, measured likewise in the same run, is printed beside it to show what the machine itself gives.
struct Figure {
  Figure(std::string name, double target, std::function<double()> measure, std::function<double()> baseline = {});
};

}  // namespace veltora
