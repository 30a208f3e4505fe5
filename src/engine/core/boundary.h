#pragma once

#include <utility>

#include "engine/core/function_ref.h"
#include "engine/core/object.h"

namespace veltora {

/// Runs `action`. An error is logged with the path of `context` (which may be null) and gives false.
/// Wiring that calls itself without end is cut off here too, before it overflows the stack. Main thread only.
bool Guarded(const Object* context, FunctionRef<void()> action);

/// Logs the exception being handled. For loops too hot for `Guarded`.
void LogCurrentError(const Object* context);

/// Runs an action on every way out of a scope, including the stopping of the routine that it stands in.
///
///     OnExit closeDialog([&] { dialog->Close(); });
template <class Action>
class [[nodiscard]] OnExit {
 public:
  explicit OnExit(Action action) : action_(std::move(action)) {}
  ~OnExit() {
    try {
      action_();
    } catch (...) {
      LogCurrentError(nullptr);
    }
  }
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;

 private:
  Action action_;
};

/// Sets a flag for the length of a scope, then gives it its earlier value back.
class [[nodiscard]] ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
  ~ScopedFlag() { flag_ = before_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool before_;
};

}  // namespace veltora
