#pragma once

#include <cstdio>
#include <memory>

#include "engine/core/log.h"
#include "engine/system/files.h"

namespace veltora {

/// Keeps a copy of everything logged while it lives in a file that a customer can send: each line with its time, as
/// it goes out. The lines still go where they went before. The previous run's file is kept beside it, and the one
/// before that goes. When the file cannot be made, that is logged and the lines go only where they went before.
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

  Path path_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
  LogSink previous_;
};

}  // namespace veltora
