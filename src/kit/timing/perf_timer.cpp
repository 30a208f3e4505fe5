#include "kit/timing/perf_timer.h"

#include "engine/core/clock.h"
#include "engine/text/numbers.h"

namespace veltora {

double PerfTimer::RealTime() { return Clock().RealTime(); }

void PerfTimer::Start(std::string name) {
  startTime = RealTime();
  timerName = std::move(name);
  markList.clear();
}

void PerfTimer::Mark(std::string markName) { markList.emplace_back(RealTime(), std::move(markName)); }

void PerfTimer::Stop() { stopTime = RealTime(); }

std::string PerfTimer::GetReport() const {
  const auto seconds = [](double time) { return FormatNumber(time, "G5"); };
  const double total = stopTime - startTime;
  std::string report = fmt::format("####### PerfTimer : {} ({}) #######\n", timerName, seconds(total));
  double previous = startTime;
  for (const auto& [time, name] : markList) {
    const double lap = time - std::exchange(previous, time);
    report += fmt::format("# {0} - {1} ## {0} :: {2} ({3})\n", seconds(time - startTime), name, seconds(lap),
                          FormatNumber(total != 0 ? lap / total : 0.0, "P04"));
  }
  return report + fmt::format("##### End PerfTime {} #######", seconds(total));
}

}  // namespace veltora
