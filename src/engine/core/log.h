#pragma once

#include <fmt/core.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltora {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Sends every later line to `sink` (standard error when it is empty) and returns the sink that it replaces.
LogSink ReplaceLogSink(LogSink sink);

/// Writes one line as it stands. Any thread may log.
void Log(LogLevel level, std::string_view line);

/// A line as standard error shows it: "warning: " or "error: " before it, and a line break after.
std::string FormatLogLine(LogLevel level, std::string_view line);
/// What an empty sink does: writes the line to standard error, and never throws.
void WriteLogLineToStandardError(LogLevel level, std::string_view line);

template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
  Log(LogLevel::Info, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
  Log(LogLevel::Warning, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
  Log(LogLevel::Error, fmt::vformat(format, fmt::make_format_args(args...)));
}

/// What this program throws. The nearest boundary (see `Guarded`) logs it and carries on.
class Error : public std::runtime_error {
 public:
  template <class... Args>
  explicit Error(fmt::format_string<Args...> format, Args&&... args)
      : std::runtime_error(fmt::vformat(format, fmt::make_format_args(args...))) {}
};

}  // namespace veltora
