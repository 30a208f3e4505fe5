/*
 * Swaps in a log sink that stores lines under a mutex, since logging and the test's queries may
 * come from different threads, and hands the earlier sink back at the end.
 */
#include "support/captured_log.h"

#include <gtest/gtest.h>

namespace veltora {

CapturedLog::CapturedLog() {
  previous_ =
      ReplaceLogSink([this, print = std::getenv("VELTORA_TEST_LOG") != nullptr](LogLevel level, std::string_view line) {
        const std::scoped_lock lock(mutex_);
        lines_.emplace_back(line);
        if (level == LogLevel::Error) errors_.append(line).push_back('\n');
        if (print) fmt::print(stderr, "{}\n", line);
      });
}

CapturedLog::~CapturedLog() {
  // The sink holds `this`, so it is replaced before the members go.
  ReplaceLogSink(std::move(previous_));
  if (!errors_.empty()) ADD_FAILURE() << "Unexpected errors in the log:\n" << errors_.substr(0, 4000);
}

int CapturedLog::Count(std::string_view text) const {
  const std::scoped_lock lock(mutex_);
  return static_cast<int>(
      std::ranges::count_if(lines_, [&](const std::string& line) { return line.find(text) != line.npos; }));
}

std::string CapturedLog::TakeErrors() {
  const std::scoped_lock lock(mutex_);
  // Leaves `errors_` empty, so the destructor reports only lines logged after the last call.
  return std::exchange(errors_, {});
}

std::string CapturedLog::Text() const {
  const std::scoped_lock lock(mutex_);
  return fmt::format("{}", fmt::join(lines_, "\n"));
}

}  // namespace veltora
