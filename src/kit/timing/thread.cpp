#include "kit/timing/thread.h"

#include "engine/core/log.h"

namespace veltora::QelnTools {

void Thread::Start() {
  if (thread_.joinable()) Abort();
  isDone_ = false;
  hasBeenAborted_ = false;
  thread_ = std::jthread([this] {
    try {
      ThreadFunction();
    } catch (const std::exception& error) {
      LogError("A background job failed: {}", error.what());
      hasBeenAborted_ = true;
    }
    isDone_ = true;
  });
}

void Thread::Abort() {
  hasBeenAborted_ = true;
  if (thread_.joinable()) thread_.join();
  isDone_ = true;
}

bool Thread::Update() {
  const bool done = isDone_;
  if (done && !hasBeenAborted_) OnFinished();
  return done;
}

Routine Thread::WaitFor() {
  while (!Update()) co_await NextFrame();
}

}  // namespace veltora::QelnTools
