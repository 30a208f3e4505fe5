#pragma once

#include <cstdint>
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
/// A run that goes on for days keeps at most two files as well: once the file passes `mostBytes`, it becomes the
/// previous one and a new file goes on from there.
class LogFile {
 public:
  static constexpr std::string_view kName = "veltora.log";
  static constexpr std::string_view kPreviousName = "veltora.previous.log";
  static constexpr std::uintmax_t kMostBytes = std::uintmax_t{32} << 20;

  explicit LogFile(const Path& folder, std::uintmax_t mostBytes = kMostBytes);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  /// Empty when the file could not be made.
  const Path& FilePath() const { return path_; }

 private:
  void Write(LogLevel level, std::string_view line);
  /// Where the lines went before this file took them.
  void PassOn(LogLevel level, std::string_view line) const;
  void WriteLine(LogLevel level, std::string_view line);
  void WriteRepeats();
  /// Sets the file that is there aside as the previous one and starts a new one; false when it cannot be made.
  bool Open(const Path& path);

  Path path_;
  std::uintmax_t mostBytes_;
  std::uintmax_t written_ = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
  LogSink previous_;
  LogLevel lastLevel_ = LogLevel::Info;
  std::string lastLine_;
  int repeats_ = 0;
};

}  // namespace veltora
