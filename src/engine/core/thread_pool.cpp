#include "engine/core/thread_pool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <list>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/core/log.h"

namespace veltora {

class ThreadPool {
 public:
  static ThreadPool& Get() {
    static ThreadPool pool;
    return pool;
  }

  ~ThreadPool() {
    {
      const std::scoped_lock lock(mutex_);
      isStopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  bool Post(PooledJobs& group, std::function<void()> job) {
    // Made before the lock is taken, so that a job that is not queued is freed after it is released.
    std::list<Queued> node;
    try {
      node.push_back({&group, std::move(job)});
    } catch (const std::bad_alloc&) {
      return false;  // The caller does the work itself, as it does when no thread could be had.
    }
    {
      const std::scoped_lock lock(mutex_);
      if (isStopping_) return false;
      // Dropped as the group's other waiting jobs are, so that none is left waiting when finishing it ends.
      if (group.finishing_ > 0) return true;
      if (queue_.size() >= idle_ && threads_.size() < PooledJobs::MostThreads()) {
        try {
          threads_.emplace_back([this] { Work(); });
        } catch (const std::exception&) {
          // The threads there are take it, or the caller does the work itself.
          if (threads_.empty()) return false;
        }
      }
      queue_.splice(queue_.end(), node);
      ++group.queued_;
    }
    changed_.notify_one();
    return true;
  }

  void Finish(PooledJobs& group) {
    std::unique_lock lock(mutex_);
    // Until it ends, what the group's running jobs post to it, and what its dropped ones post as they are freed, is
    // dropped at once.
    ++group.finishing_;
    std::list<Queued> dropped;
    for (auto queued = queue_.begin(); queued != queue_.end();) {
      const auto next = std::next(queued);
      if (queued->group == &group) dropped.splice(dropped.end(), queue_, queued);
      queued = next;
    }
    group.queued_ = 0;
    // Freed after the lock is released, as what they hold may use the pool when it goes.
    lock.unlock();
    dropped.clear();
    lock.lock();
    ended_.wait(lock, [&] { return group.running_ == 0; });
    --group.finishing_;
  }

 private:
  struct Queued {
    PooledJobs* group;
    std::function<void()> job;
  };

  void Work() {
    std::unique_lock lock(mutex_);
    while (true) {
      ++idle_;
      changed_.wait(lock, [this] { return isStopping_ || !queue_.empty(); });
      --idle_;
      if (queue_.empty()) return;
      Queued next = std::move(queue_.front());
      queue_.pop_front();
      --next.group->queued_;
      ++next.group->running_;
      lock.unlock();
      try {
        next.job();
      } catch (const std::exception& error) {
        LogError("A job on a pooled thread failed: {}", error.what());
      } catch (...) {
        LogError("A job on a pooled thread failed");
      }
      // Freed before its group is told, as it may hold what the group's owner frees next.
      next.job = nullptr;
      lock.lock();
      if (--next.group->running_ == 0) ended_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_, ended_;
  std::list<Queued> queue_;
  std::size_t idle_ = 0;
  bool isStopping_ = false;
  std::vector<std::thread> threads_;
};

PooledJobs::~PooledJobs() { Finish(); }

bool PooledJobs::Post(std::function<void()> job) { return ThreadPool::Get().Post(*this, std::move(job)); }

void PooledJobs::Finish() { ThreadPool::Get().Finish(*this); }

std::size_t UsableProcessors() {
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return static_cast<std::size_t>(CPU_COUNT(&allowed));
  }
#endif
  return std::max(std::thread::hardware_concurrency(), 1u);
}

std::size_t PooledJobs::MostThreads() {
  static const std::size_t most = std::max<std::size_t>(UsableProcessors(), 2) - 1;
  return most;
}

}  // namespace veltora
