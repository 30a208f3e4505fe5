#pragma once

#include <atomic>
#include <thread>

#include "engine/scene/routine.h"

namespace veltora::QelnTools {

/// A background job whose completion is picked up on the main thread. A derived class calls `Abort` in its destructor,
/// so that the work has ended before its members go.
class Thread {
 public:
  virtual ~Thread() = default;

  /// A run that is still going is aborted first. Work that throws is logged and counts as aborted.
  virtual void Start();
  /// Asks the work to stop, and waits until it has.
  virtual void Abort();
  /// Whether it is done. Each call after a run that was not aborted calls `OnFinished`.
  virtual bool Update();
  /// Calls `Update` once a frame until it is done. The job must outlive the routine.
  Routine WaitFor();

  bool IsDone() const { return isDone_; }
  void SetIsDone(bool done) { isDone_ = done; }
  bool HasBeenAborted() const { return hasBeenAborted_; }
  void SetHasBeenAborted(bool aborted) { hasBeenAborted_ = aborted; }

 protected:
  /// On the worker thread. Long work returns early once `HasBeenAborted`.
  virtual void ThreadFunction() = 0;
  virtual void OnFinished() = 0;

 private:
  std::atomic<bool> isDone_ = false;
  std::atomic<bool> hasBeenAborted_ = false;
  std::jthread thread_;
};

}  // namespace veltora::QelnTools
