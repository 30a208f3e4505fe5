#include "engine/core/thread_pool.h"

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/log.h"

namespace veltora {
namespace {

TEST(PooledJobs, RunsJobsElsewhereAndWaitsForThoseBegun) {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  for (int round = 0; round < 3; ++round) {
    std::atomic<int> begun = 0, ended = 0;
    {
      PooledJobs jobs;
      // One that fails takes no thread with it.
      ASSERT_TRUE(jobs.Post([] { throw Error("nothing"); }));
      for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(jobs.Post([&] {
          ++begun;
          {
            const std::scoped_lock lock(mutex);
            threads.insert(std::this_thread::get_id());
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          ++ended;
        }));
      }
      while (begun < 2) std::this_thread::yield();
    }
    EXPECT_GE(begun, 2);
    EXPECT_EQ(ended, begun);
  }
  EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
  EXPECT_GT(threads.size(), 1u);
  EXPECT_LE(threads.size(), PooledJobs::MostThreads());
}

TEST(PooledJobs, FinishingDropsOnlyItsOwnJobsThatNoThreadBegan) {
  // Every thread of the pool is kept busy by one group, so that another's job waits in the queue.
  const std::size_t most = PooledJobs::MostThreads();
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t started = 0;
  bool isReleased = false;
  PooledJobs busy;
  for (std::size_t i = 0; i < most; ++i) {
    busy.Post([&] {
      std::unique_lock lock(mutex);
      ++started;
      changed.notify_all();
      changed.wait(lock, [&] { return isReleased; });
    });
  }
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return started == most; });
  }
  std::atomic<bool> hasRun = false;
  {
    PooledJobs waiting;
    waiting.Post([&] { hasRun = true; });
  }
  {
    const std::scoped_lock lock(mutex);
    isReleased = true;
  }
  changed.notify_all();
  busy.Finish();
  EXPECT_FALSE(hasRun);
  EXPECT_EQ(started, most);
}

}  // namespace
}  // namespace veltora
