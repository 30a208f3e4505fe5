#include "engine/scene/routine.h"

#include "engine/core/clock.h"
#include "engine/scene/strand.h"

namespace veltora {

using State = detail::Strand::State;

namespace {

// Thirty frames of 1/60 s must make half a second, however the sum rounds.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

std::coroutine_handle<> detail::CoroutineFrame::Ending::await_suspend(std::coroutine_handle<>) const noexcept {
  if (frame.caller && frame.strand->GetState() == State::Running) {
    frame.strand->Enter(*frame.caller);
    return frame.caller->handle;
  }
  // Either the outermost coroutine has ended, or the strand was stopped from inside and its caller is at a wait.
  frame.strand->End(frame.error);
  return std::noop_coroutine();
}

bool Wait::Suspend(detail::CoroutineFrame& frame) {
  const bool testsAtOnce = kind_ == Kind::Condition || kind_ == Kind::Completion;
  if (testsAtOnce && frame.strand->GetState() == State::Running && isOver_()) return false;
  frame.strand->WaitFor(frame, kind_, isOver_);
  return true;
}

Wait NextFrame() { return {Wait::Kind::LaterFrame, nullptr}; }

Wait EndOfFrame() { return {Wait::Kind::EndOfFrame, nullptr}; }

Wait Seconds(double seconds) {
  return {Wait::Kind::LaterFrame,
          [end = Clock().Time() + seconds - kTimeTolerance] { return !(Clock().Time() < end); }};
}

Wait RealSeconds(double seconds) {
  return {Wait::Kind::LaterFrame,
          [end = Clock().RealTime() + seconds - kTimeTolerance] { return !(Clock().RealTime() < end); }};
}

Wait Until(std::function<bool()> condition) { return {Wait::Kind::Condition, std::move(condition)}; }

std::coroutine_handle<> Routine::RunInside(detail::CoroutineFrame& caller) {
  if (caller.strand->GetState() != State::Running) {
    caller.strand->WaitFor(caller, Wait::Kind::LaterFrame, nullptr);
    return std::noop_coroutine();
  }
  frame_->strand = caller.strand;
  frame_->caller = &caller;
  caller.strand->Enter(*frame_);
  return frame_->handle;
}

RoutineHandle::RoutineHandle(Object& owner, Routine routine) : strand_(std::make_shared<detail::Strand>()) {
  if (routine.await_ready()) {
    strand_->Settle(nullptr);
  } else {
    strand_->HoldRoutine(*std::exchange(routine.frame_, nullptr), owner);
  }
}

RoutineHandle RoutineHandle::Start(Object& owner, Routine routine) {
  if (!owner.IsAlive()) return {};
  RoutineHandle handle(owner, std::move(routine));
  handle.strand_->Resume();
  return handle;
}

bool RoutineHandle::IsRunning() const { return strand_ && strand_->GetState() == State::Running; }

void RoutineHandle::Stop() {
  if (strand_) strand_->Stop();
}

Routine RoutineHandle::Join(RoutineHandle started, bool stopWithCaller) {
  const OnExit stop([&] {
    if (stopWithCaller) started.Stop();
  });
  co_await Wait(Wait::Kind::Completion, [&] { return !started.IsRunning(); });
  if (started.strand_ && started.strand_->GetState() == State::Failed) throw Cancelled();
}

}  // namespace veltora
