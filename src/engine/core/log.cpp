#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace veltora {
namespace {

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): the process's one sink, behind its mutex
std::recursive_mutex sinkMutex;
LogSink currentSink;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

LogSink ReplaceLogSink(LogSink sink) {
  const std::scoped_lock lock(sinkMutex);
  return std::exchange(currentSink, std::move(sink));
}

void Log(LogLevel level, std::string_view line) {
  const std::scoped_lock lock(sinkMutex);
  if (currentSink) {
    currentSink(level, line);
    return;
  }
  WriteLogLineToStandardError(level, line);
}

std::string FormatLogLine(LogLevel level, std::string_view line) {
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  return fmt::format("{}{}\n", prefix, line);
}

void WriteLogLineToStandardError(LogLevel level, std::string_view line) {
  // Not fmt::print, which throws when standard error is closed or its disk is full.
  const std::string text = FormatLogLine(level, line);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace veltora
