#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/system/files.h"

namespace veltora {

/// Keeps a copy of everything logged while it lives in a file that a customer can send: each line with its time, as
/// it goes out. The lines still go where they went before. The previous run's file is kept beside it, and the one
/// before that goes. When the file cannot be made, that is logged and the lines go only where they went before.
/// A line that repeats the one before it is counted rather than written again, so that a fault which recurs every
/// frame does not fill the disk: the count is written when another line comes, every 10,000 repeats, and at the end.
class LogFile {
 public:
  static constexpr std::string_view kName = "veltora.log";
  static constexpr std::string_view kPreviousName = "veltora.previous.log";

  explicit LogFile(const Path& folder);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  /// Empty when the file could not be made.
  const Path& FilePath() const { return path_; }

 private:
  void Write(LogLevel level, std::string_view line);
  void WriteLine(LogLevel level, std::string_view line);
  void WriteRepeats();

  Path path_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
  LogSink previous_;
  LogLevel lastLevel_ = LogLevel::Info;
  std::string lastLine_;
  int repeats_ = 0;
};

}  // namespace veltora
