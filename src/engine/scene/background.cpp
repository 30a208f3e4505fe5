/*
 * Runs jobs on a small pool of threads for routines on the main thread. `RunOnWorker` submits a
 * `Job`, looks at its `isDone` in later frames and rethrows its error. `Workers` shares ownership
 * of the jobs through `jobs_`, while its threads take raw pointers from `queue_`, and a separate
 * counter tells whether work is pending.
 */
#include "engine/scene/background.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/scene/application.h"

namespace veltora {
namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a process-wide count
std::atomic<int> pendingWork = 0;

struct Job {
  std::function<void()> run;
  std::exception_ptr error;
  std::atomic<bool> isAbandoned = false;
  std::atomic<bool> isDone = false;
};

class Workers : public Object {
 public:
  Workers() {
    // This phase comes before the routines run, so a finished job may leave `jobs_` before its
    // routine looks at it; the routine's own pointer keeps it.
    App().At(Phase::Completions).Add(this, [this] {
      std::erase_if(jobs_, [](const std::shared_ptr<Job>& job) { return job->isDone.load(); });
    });
  }
  ~Workers() override { Stop(); }

  void Submit(const std::shared_ptr<Job>& job) {
    jobs_.push_back(job);
    const std::scoped_lock lock(mutex_);
    queue_.push_back(job.get());
    // Background jobs read files and wait on them, so they may outnumber the processors the process runs on.
    const std::size_t most = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
    // With one idle thread, one queued job starts no thread, but two do.
    if (queue_.size() > idle_ && threads_.size() < most)
      threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
    changed_.notify_one();
  }

  void Stop() {
    for (const std::shared_ptr<Job>& job : jobs_) job->isAbandoned = true;
    // Asks each thread to stop and joins it. The queue and the jobs go afterwards, when no thread
    // can still use the pointers.
    threads_.clear();
    queue_.clear();
    jobs_.clear();
  }

 private:
  void Work(const std::stop_token& stop) {
    while (Job* job = Take(stop)) {
      try {
        if (!job->isAbandoned) job->run();
      } catch (...) {
        job->error = std::current_exception();
      }
      // Stored after `error`, so that the main thread can read the error once it sees this set.
      // Abandoned jobs are marked as well, or `jobs_` would keep them.
      job->isDone = true;
    }
  }

  Job* Take(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    ++idle_;
    // A stop ends the wait but still gives true while jobs are queued, so stopping threads empty
    // the queue; `isAbandoned` makes them skip the work.
    const bool hasJob = changed_.wait(lock, stop, [this] { return !queue_.empty(); });
    --idle_;
    if (!hasJob) return nullptr;
    Job* job = queue_.front();
    queue_.pop_front();
    return job;
  }

  std::vector<std::shared_ptr<Job>> jobs_;  ///< Main thread only, so that a job is always freed there.
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Job*> queue_;
  std::size_t idle_ = 0;
  std::vector<std::jthread> threads_;
};

}  // namespace

OutsideWork::OutsideWork() { ++pendingWork; }

OutsideWork::OutsideWork(const OutsideWork&) { ++pendingWork; }

OutsideWork::~OutsideWork() { --pendingWork; }

bool OutsideWork::IsAnyPending() { return pendingWork > 0; }

Routine detail::RunOnWorker(std::function<void()> work) {
  const OutsideWork pending;
  const auto job = std::make_shared<Job>();
  job->run = std::move(work);
  Slot<Workers>().Submit(job);
  const OnExit abandon([&] { job->isAbandoned = true; });
  co_await Wait(Wait::Kind::LaterFrame, [&] { return job->isDone.load(); });
  if (job->error) std::rethrow_exception(job->error);
}

void detail::StopWorkers() {
  if (auto* workers = FindSlot<Workers>()) workers->Stop();
}

}  // namespace veltora
