#include "engine/system/log_file.h"

#include <fcntl.h>
#include <fmt/chrono.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <system_error>

namespace veltora {

LogFile::LogFile(const Path& folder, std::uintmax_t mostBytes) : mostBytes_(mostBytes) {
  std::error_code error;
  if (std::filesystem::create_directories(folder, error)) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  }
  const Path path = folder / kName;
  if (!Open(path)) {
    LogWarning("The log cannot be kept in {}: {}", path.string(), std::generic_category().message(errno));
    return;
  }
  path_ = path;
  previous_ = ReplaceLogSink([this](LogLevel level, std::string_view line) { Write(level, line); });
}

bool LogFile::Open(const Path& path) {
  file_.reset();
  written_ = 0;
  std::error_code error;
  std::filesystem::rename(path, Path(path).replace_filename(kPreviousName), error);
  // The log may name what the user did; it is theirs to send, nobody else's to read.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (descriptor >= 0) file_.reset(::fdopen(descriptor, "w"));
  if (!file_ && descriptor >= 0) {
    const int reason = errno;
    ::close(descriptor);
    errno = reason;
  }
  return file_ != nullptr;
}

LogFile::~LogFile() {
  if (path_.empty()) return;
  WriteRepeats();
  ReplaceLogSink(std::move(previous_));
}

void LogFile::Write(LogLevel level, std::string_view line) {
  PassOn(level, line);
  constexpr int kRepeatsPerNote = 10'000;
  if (level == lastLevel_ && line == lastLine_ && !line.empty()) {
    if (++repeats_ >= kRepeatsPerNote) WriteRepeats();
    return;
  }
  WriteRepeats();
  lastLevel_ = level;
  lastLine_ = line;
  WriteLine(level, line);
}

void LogFile::PassOn(LogLevel level, std::string_view line) const {
  previous_ ? previous_(level, line) : WriteLogLineToStandardError(level, line);
}

void LogFile::WriteRepeats() {
  if (repeats_ == 0) return;
  WriteLine(LogLevel::Info, fmt::format("(the line before came {} more time{})", repeats_, repeats_ == 1 ? "" : "s"));
  repeats_ = 0;
}

void LogFile::WriteLine(LogLevel level, std::string_view line) {
  if (!file_) return;
  // The local time with its offset from UTC, so that the lines of machines in other zones, or from either side of a
  // change of the clocks, can be put in order.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string text = fmt::format("{:%F %T %z} {}", local, FormatLogLine(level, line));
  // Flushed line by line, so that the file holds all that came before a crash.
  std::fwrite(text.data(), 1, text.size(), file_.get());
  std::fflush(file_.get());
  written_ += text.size();
  if (written_ < mostBytes_) return;
  if (!Open(path_)) {
    PassOn(LogLevel::Warning,
           fmt::format("The log cannot go on in {}: {}", path_.string(), std::generic_category().message(errno)));
    return;
  }
  const std::string opening = fmt::format("{:%F %T %z} (the lines before are in {})\n", local, kPreviousName);
  std::fwrite(opening.data(), 1, opening.size(), file_.get());
  std::fflush(file_.get());
  written_ += opening.size();
}

}  // namespace veltora
