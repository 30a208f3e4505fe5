#pragma once

#include <string>
#include <vector>

namespace veltora {

/// A stopwatch with named marks. Times are real seconds since the application started.
struct PerfTimer {
  std::string timerName;
  double startTime = 0;
  double stopTime = 0;
  std::vector<std::pair<double, std::string>> markList;

  static double RealTime();

  void Start(std::string name);
  void Mark(std::string markName);
  void Stop();
  std::string GetReport() const;
};

}  // namespace veltora
