#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veltora {

/// What became of a URL handed to the system. Any thread.
class UrlOpening {
 public:
  /// Not known yet.
  UrlOpening() = default;
  explicit UrlOpening(bool opened) { Answer(opened); }

  /// Nothing while the system's opener is still at work; then whether it took the URL.
  std::optional<bool> Result() const;
  /// Only the first answer counts.
  void Answer(bool opened);

 private:
  std::atomic<int> state_ = -1;
};

/// Hands a URL or a path to the program that the system has for it, without waiting. The opening is answered when
/// that program ends, by its exit code; one still running after a few seconds has taken the URL, as a viewer that
/// stays in front of its caller does. A program that cannot be started is a failure.
std::shared_ptr<UrlOpening> OpenUrl(const std::string& url);

/// A port or a test supplies its own way, for this run. It answers at once whether it took the URL.
void ReplaceUrlOpener(std::function<bool(const std::string& url)> opener);

}  // namespace veltora
