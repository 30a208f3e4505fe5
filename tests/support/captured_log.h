#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace veltora {

/// Collects the log while it exists. An error line that the test has not taken fails the test.
/// With VELTORA_TEST_LOG set in the environment, lines are printed as well.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();

  /// Whether any line so far, of any level, holds `text`.
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  int Count(std::string_view text) const;
  /// The error lines since the last call, each ending in a line feed. They count as expected.
  std::string TakeErrors();
  /// Every line so far.
  std::string Text() const;

 private:
  LogSink previous_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::string errors_;
};

}  // namespace veltora
