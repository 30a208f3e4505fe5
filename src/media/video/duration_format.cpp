#include "media/video/duration_format.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace veltora {

std::string FormatDuration(double seconds, std::string_view pattern) {
  if (!std::isfinite(seconds)) seconds = 0;
  const bool negative = seconds < 0;
  // Whole seconds, as a clock shows them: 59.9 s is still 00:59.
  const auto total = static_cast<std::int64_t>(std::min(std::floor(std::abs(seconds)), 9.0e15));
  const std::int64_t parts[] = {total / 3600 % 24, total / 60 % 60, total % 60};
  std::string out = negative && total > 0 ? "-" : "";
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      if (i + 1 < pattern.size()) out += pattern[++i];
      continue;
    }
    const std::size_t unit = c == 'h' ? 0 : c == 'm' ? 1 : c == 's' ? 2 : 3;
    if (unit == 3) {
      out += c;
      continue;
    }
    const bool padded = i + 1 < pattern.size() && pattern[i + 1] == c;
    if (padded) ++i;
    out += padded ? fmt::format("{:02}", parts[unit]) : fmt::format("{}", parts[unit]);
  }
  return out;
}

double ScaleTime(double seconds, double factor) {
  const double ticks = std::nearbyint(seconds * factor * 1e7);  // The default rounding mode is to even.
  return std::isfinite(ticks) ? ticks / 1e7 : 0;
}

}  // namespace veltora
