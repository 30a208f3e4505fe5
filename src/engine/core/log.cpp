#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Here, since every program logs. Libraries keep what the leak checker cannot see: the graphics driver is unloaded with
// its context, and what its own static tables held then looks leaked; the font configuration keeps a few of its tables
// where the checker does not look, and the cryptography library the state of each thread that has used it while that
// thread, as the network's does, lives on.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:<unknown module>\nleak:libfontconfig.so\nleak:libcrypto.so\n";
}
// Nor is the count of those passed over worth a line in what the program prints.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
#endif

namespace veltora {
namespace {

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): the process's one sink, behind its mutex
std::recursive_mutex sinkMutex;
LogSink currentSink;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

/// Where an address carries a password before its host, the user name and the password are left out. An address with
/// a user name alone stays as it was given.
std::string WithoutCredentials(std::string_view line) {
  std::string kept;
  for (std::size_t from = 0;;) {
    const std::size_t scheme = line.find("://", from);
    if (scheme == line.npos) return kept.append(line.substr(from));
    const std::size_t hostStart = scheme + 3;
    const std::size_t hostEnd = std::min(line.find_first_of("/?#\" \t\r\n<>'", hostStart), line.size());
    const std::string_view authority = line.substr(hostStart, hostEnd - hostStart);
    const std::size_t at = authority.rfind('@');
    const bool hasPassword = at != authority.npos && authority.substr(0, at).find(':') != authority.npos;
    kept.append(line.substr(from, hostStart - from));
    from = hasPassword ? hostStart + at + 1 : hostStart;
  }
}

}  // namespace

LogSink ReplaceLogSink(LogSink sink) {
  const std::scoped_lock lock(sinkMutex);
  return std::exchange(currentSink, std::move(sink));
}

void Log(LogLevel level, std::string_view line) {
  // Addresses are logged as they were given, and one may carry a password.
  std::string scrubbed;
  if (line.find("://") != line.npos) line = scrubbed = WithoutCredentials(line);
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
