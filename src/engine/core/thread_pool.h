#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <system_error>

namespace veltora {

/// Short jobs that their poster waits for, run on threads that the process keeps once they are started, so that a
/// piece of work that is split among threads does not pay for starting them each time. The threads are shared by
/// every group; a thread is started only when no idle one is left, up to one fewer than the processors that the
/// process may run on.
///
/// A job must not wait for another group's jobs, which may be queued behind it. Any thread may use a group, one at a
/// time.
class PooledJobs {
 public:
  PooledJobs() = default;
  PooledJobs(const PooledJobs&) = delete;
  PooledJobs& operator=(const PooledJobs&) = delete;
  /// As `Finish()`.
  ~PooledJobs();

  /// Queues `job`. Returns false when no thread could take it, having started none: the caller then does the work
  /// itself. While the group is being finished, the job is dropped.
  bool Post(std::function<void()> job);
  /// Drops the jobs that no thread has begun, and waits for the others to end.
  void Finish();

  /// The most threads that the pool keeps.
  static std::size_t MostThreads();

 private:
  friend class ThreadPool;
  std::size_t queued_ = 0, running_ = 0, finishing_ = 0;  ///< Under the pool's lock.
};

/// Runs `work` on a thread of its own; where no thread can be had, as when the process may map no more memory for
/// another thread's stack, it runs on the thread that first waits for its result instead.
template <class Work>
auto OnOwnThreadOrWhenAwaited(Work&& work) {
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::forward<Work>(work));
  }
}

/// The processors that the process may run on, at least one. They may be fewer than the machine has: more busy
/// threads than these only take turns, and leave a thread that waits for them waiting its turn too.
std::size_t UsableProcessors();

}  // namespace veltora
