#include "ratio.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

namespace veltora {
namespace {

/// Every case is timed in `kRounds` rounds over all cases, each round taking `kSamples` samples of at least
/// `kSecondsPerSample` (at least one pass), and the fastest sample stands for the case: short samples taken often
/// let a busy machine's pauses fall outside some of them, for the measured case and its baseline alike.
constexpr int kRounds = 5;
constexpr int kSamples = 5;
constexpr double kSecondsPerSample = 0.02;
constexpr const char* kBaselineSuffix = " (baseline)";
/// The passes of each case that a paired measurement takes in every round, after one of each to warm up.
constexpr int kPairedPasses = 40;

/// The target of every declared ratio, by name.
std::map<std::string, double>& Targets() {
  static std::map<std::string, double> targets;
  return targets;
}

std::map<std::string, double>& Figures() {
  static std::map<std::string, double> figures;
  return figures;
}

std::map<std::string, double>& FigureBaselines() {
  static std::map<std::string, double> baselines;
  return baselines;
}

/// The passes of a paired measurement, from every round so far.
struct PairedPasses {
  std::vector<double> measured, baseline, ratios;
};

std::map<std::string, PairedPasses>& Paired() {
  static std::map<std::string, PairedPasses> paired;
  return paired;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

double SecondsOf(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Keeps the fastest time of each case.
class FastestRuns final : public benchmark::BenchmarkReporter {
 public:
  std::map<std::string, double> seconds;
  bool failed = false;

  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate) continue;
      if (run.error_occurred) {
        fmt::print(stderr, "{}: {}\n", name, run.error_message);
        failed = true;
        continue;
      }
      const double time = run.real_accumulated_time / static_cast<double>(run.iterations);
      double& fastest = seconds.try_emplace(name, time).first->second;
      fastest = std::min(fastest, time);
    }
  }
};

std::string FormatDuration(double seconds) {
  if (seconds >= 1e-3) return fmt::format("{:.2f} ms", seconds * 1e3);
  if (seconds >= 1e-6) return fmt::format("{:.2f} us", seconds * 1e6);
  return fmt::format("{:.1f} ns", seconds * 1e9);
}

/// Returns whether every ratio that ran met its target.
bool PrintRatios(const std::map<std::string, double>& seconds) {
  bool allMet = true;
  fmt::print("{:<72} {:>11} {:>11} {:>8} {:>8}\n", "", "measured", "baseline", "ratio", "target");
  for (const auto& [name, target] : Targets()) {
    if (const auto paired = Paired().find(name); paired != Paired().end()) {
      // No pass timed at all tells nothing, which must not read as met.
      const double ratio =
          paired->second.ratios.empty() ? std::numeric_limits<double>::infinity() : Median(paired->second.ratios);
      allMet = allMet && ratio <= target;
      fmt::print("{:<72} {:>11} {:>11} {:>8.3f} {:>8.3f}  {}\n", name, FormatDuration(Median(paired->second.measured)),
                 FormatDuration(Median(paired->second.baseline)), ratio, target, ratio <= target ? "ok" : "MISSED");
      continue;
    }
    if (const auto figure = Figures().find(name); figure != Figures().end()) {
      const bool isMet = figure->second <= target;
      allMet = allMet && isMet;
      if (const auto baseline = FigureBaselines().find(name); baseline != FigureBaselines().end()) {
        fmt::print("{:<72} {:>11.3f} {:>11.3f} {:>8} {:>8.3f}  {}\n", name, figure->second, baseline->second, "",
                   target, isMet ? "ok" : "MISSED");
      } else {
        fmt::print("{:<96} {:>8.3f} {:>8.3f}  {}\n", name, figure->second, target, isMet ? "ok" : "MISSED");
      }
      continue;
    }
    const auto measured = seconds.find(name);
    const auto baseline = seconds.find(name + kBaselineSuffix);
    if (measured == seconds.end() || baseline == seconds.end()) continue;
    const double ratio = measured->second / baseline->second;
    allMet = allMet && ratio <= target;
    fmt::print("{:<72} {:>11} {:>11} {:>8.3f} {:>8.3f}  {}\n", name, FormatDuration(measured->second),
               FormatDuration(baseline->second), ratio, target, ratio <= target ? "ok" : "MISSED");
  }
  return allMet;
}

void Register(const std::string& name, Ratio::Case run) {
  benchmark::RegisterBenchmark(name.c_str(), std::move(run))
      ->UseRealTime()
      ->MinTime(kSecondsPerSample)
      ->Repetitions(kSamples);
}

}  // namespace

Ratio::Ratio(std::string name, double target, Case measured, Case baseline) {
  Register(name, std::move(measured));
  Register(name + kBaselineSuffix, std::move(baseline));
  Targets()[std::move(name)] = target;
}

PairedRatio::PairedRatio(std::string name, double target, std::function<std::pair<Step, Step>()> make) {
  benchmark::RegisterBenchmark(name.c_str(), [name, make](benchmark::State& state) {
    for (auto _ : state) {
      const auto [measured, baseline] = make();
      measured();
      baseline();
      PairedPasses& passes = Paired()[name];
      for (int i = 0; i < kPairedPasses; ++i) {
        // Each goes first in every other pair, so that neither always follows the other.
        const bool measuredFirst = i % 2 == 0;
        const double first = SecondsOf(measuredFirst ? measured : baseline);
        const double second = SecondsOf(measuredFirst ? baseline : measured);
        const double measuredTime = measuredFirst ? first : second, baselineTime = measuredFirst ? second : first;
        passes.measured.push_back(measuredTime);
        passes.baseline.push_back(baselineTime);
        if (baselineTime > 0) passes.ratios.push_back(measuredTime / baselineTime);
      }
    }
  })->Iterations(1);
  Targets()[std::move(name)] = target;
}

Figure::Figure(std::string name, double target, std::function<double()> measure, std::function<double()> baseline) {
  // As a benchmark of its own, so that the filter applies to it.
  benchmark::RegisterBenchmark(name.c_str(), [name, measure, baseline](benchmark::State& state) {
    for (auto _ : state) {
      if (Figures().contains(name)) continue;
      if (baseline) FigureBaselines()[name] = baseline();
      Figures()[name] = measure();
    }
  })->Iterations(1);
  Targets()[std::move(name)] = target;
}

}  // namespace veltora

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;

  veltora::FastestRuns runs;
  for (int round = 0; round < veltora::kRounds; ++round) benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  return veltora::PrintRatios(runs.seconds) && !runs.failed ? EXIT_SUCCESS : EXIT_FAILURE;
}
