#pragma once

#include <memory>

namespace veltora {

/// Tells work that was asked for whether the one who asked still wants it. A default token is never cancelled.
class CancellationToken {
 public:
  CancellationToken() = default;
  bool IsCancellationRequested() const { return cancelled_ && *cancelled_; }

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<const bool> cancelled) : cancelled_(std::move(cancelled)) {}

  std::shared_ptr<const bool> cancelled_;
};

/// Hands out tokens and cancels them all at once. Cancelling is final: make a new source for new work.
class CancellationSource {
 public:
  CancellationToken Token() const { return CancellationToken(cancelled_); }
  void Cancel() { *cancelled_ = true; }
  bool IsCancellationRequested() const { return *cancelled_; }

 private:
  std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};

}  // namespace veltora
