#pragma once

#include "engine/scene/task.h"

namespace veltora {

/// Held for as long as something that the frame loop is waiting for goes on elsewhere: a worker's job, a request.
/// A stepped clock slows down meanwhile, so that time-outs do not race ahead of the work. Any thread.
class OutsideWork {
 public:
  OutsideWork();
  OutsideWork(const OutsideWork&);
  OutsideWork& operator=(const OutsideWork&) = default;
  ~OutsideWork();

  static bool IsAnyPending();
};

namespace detail {

/// Stopping this routine drops a job that no worker has taken yet.
Routine RunOnWorker(std::function<void()> job);
/// Waits for the running jobs and drops the others.
void StopWorkers();

}  // namespace detail

/// Runs `work` on a worker thread and gives its result, or its error, on the main thread in a later frame.
/// `work` must own what it uses, and may touch no slot, scene or signal. It is destroyed on the main thread.
///
///     Bitmap picture = co_await InBackground([bytes] { return Decode(bytes); });
template <class Work, class Result = std::invoke_result_t<Work&>>
Task<Result> InBackground(Work work) {
  const auto shared = std::make_shared<Work>(std::move(work));
  if constexpr (std::is_void_v<Result>) {
    co_await detail::RunOnWorker([shared] { (*shared)(); });
  } else {
    const auto result = std::make_shared<std::optional<Result>>();
    co_await detail::RunOnWorker([shared, result] { result->emplace((*shared)()); });
    co_return std::move(**result);  // NOLINT(bugprone-unchecked-optional-access): the worker's error rethrows
  }
}

}  // namespace veltora
