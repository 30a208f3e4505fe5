#pragma once

#include <memory>
#include <optional>
#include <variant>

#include "engine/scene/strand.h"

namespace veltora {

template <class T>
class Task;

namespace detail {

template <class T>
struct TaskState : Strand {
  std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> result;
};

template <class T>
struct TaskFrame : CoroutineFrame {
  using CoroutineFrame::CoroutineFrame;
  void return_value(T value) { static_cast<TaskState<T>*>(strand)->result.emplace(std::move(value)); }
};

template <>
struct TaskFrame<void> : CoroutineFrame {
  using CoroutineFrame::CoroutineFrame;
  void return_void() const {}
};

}  // namespace detail

/// A coroutine with a result. Unlike a routine it starts when it is called and has no owner: it goes on when its
/// handle is dropped or its component is disabled. One that is a member of an `Object` is cancelled when that dies.
/// It always resumes on the main thread. An error passes to whoever awaits it, and is logged when nobody does.
template <class T = void>
class Task {
 public:
  struct promise_type : detail::TaskFrame<T> {
    using detail::TaskFrame<T>::TaskFrame;
    Task get_return_object() {
      this->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      Task task(std::make_shared<detail::TaskState<T>>());
      task.state_->HoldTask(*this);
      return task;
    }
    std::suspend_never initial_suspend() const { return {}; }
  };

  /// No task: it reads as cancelled.
  Task() = default;

  /// Finished, failed or cancelled.
  bool IsDone() const { return !state_ || state_->GetState() != detail::Strand::State::Running; }
  bool HasSucceeded() const { return state_ && state_->GetState() == detail::Strand::State::Finished; }
  /// Unwinds the task. Those that await it end quietly, unless they catch `Cancelled`.
  void Cancel() {
    if (state_) state_->Stop();
  }

  /// Throws the task's error, `Cancelled`, or an error when it is not done.
  std::add_lvalue_reference_t<T> Result() const {
    if (!state_) throw Cancelled();
    state_->ThrowUnlessFinished();
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a finished task has its result
    if constexpr (!std::is_void_v<T>) return *state_->result;
  }

  /// Awaiting a task that is already done does not wait. The result is copied for each awaiter, unless the awaiter
  /// is the task's last holder, as when a task is awaited as it is made: then it is moved, which matters for a
  /// picture of a hundred megabytes.
  auto operator co_await() const& { return Await(*this); }
  auto operator co_await() && { return Await(std::move(*this)); }

 private:
  static auto Await(Task task) {
    struct Awaiter : Wait {
      Task task;
      T await_resume() {
        if constexpr (std::is_void_v<T>) {
          return task.Result();
        } else if constexpr (std::is_copy_constructible_v<T>) {
          // Besides this awaiter, the scheduler may still list the task's finished strand.
          const long holders = task.state_.use_count() - (task.state_ && task.state_->IsScheduled() ? 1 : 0);
          if (holders == 1) return std::move(task.Result());
          return task.Result();
        } else {
          return std::move(task.Result());
        }
      }
    };
    // The wait only looks at the state, so that it holds no share of the result.
    const std::weak_ptr<detail::TaskState<T>> state = task.state_;
    return Awaiter{{Wait::Kind::Completion,
                    [state] {
                      const auto held = state.lock();
                      return !held || held->GetState() != detail::Strand::State::Running;
                    }},
                   std::move(task)};
  }

  template <class>
  friend class TaskSource;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::TaskState<T>> state_;
};

/// Makes a task out of a callback. Copies share the task; only the first outcome counts. Main thread only.
template <class T = void>
class TaskSource {
 public:
  Task<T> GetTask() const { return task_; }

  template <class... Value>
  void Complete(Value&&... value) const {
    if (task_.IsDone()) return;
    task_.state_->result.emplace(std::forward<Value>(value)...);
    task_.state_->Settle(nullptr);
  }
  void Fail(std::exception_ptr error) const { task_.state_->Settle(std::move(error)); }

 private:
  Task<T> task_{std::make_shared<detail::TaskState<T>>()};
};

}  // namespace veltora
