/*
 * Carries a component from creation through enabling and disabling to destruction. `Refresh` is
 * where this meets: it compares whether the component should run with `running_`, and on a change
 * enters or leaves the dispatcher and calls the handler. Routines and invocations lie in two lists
 * made on first use, so that disabling stops the routines and leaves the invocations alone.
 */
#include "engine/scene/component.h"

#include "engine/core/picture_changes.h"
#include "engine/core/type_builder.h"
#include "engine/scene/dispatcher.h"
#include "engine/scene/strand.h"

namespace veltora {
namespace {

using detail::Dispatcher;

/// A period of 0 or less invokes once.
Routine Invoke(const Component* owner, float delay, float period, std::function<void()> action) {
  double due = Clock().Time() + delay;
  do {
    co_await Seconds(due - Clock().Time());
    if (action) Guarded(owner, action);
    // Counts from when the action was due, so lateness does not add up: due at 1 with a period of
    // 1 and run at 1.2, it is next due at 2. Run at 3.5, it is due again at once, and the missed
    // turns are dropped.
    due = std::max(due + period, Clock().Time());
  } while (period > 0);
}

void StopAll(std::vector<RoutineHandle>& list) {
  // The list is emptied first, so stopping a routine can change it without upsetting the loop.
  for (RoutineHandle& routine : std::exchange(list, {})) routine.Stop();
}

}  // namespace

Component::Component() = default;

Component::~Component() = default;

void Component::Describe(TypeBuilder<Component>& type) {
  type.Fields(FIELD(enabled_));
  type.Properties(PROPERTY_AS("enabled", IsEnabled, SetEnabled));
}

SceneObject& Component::Owner() const {
  if (!owner_) throw Error("{} is not on any object", Type().Name());
  return *owner_;
}

void Component::MarkObjectChanged() const {
  if (owner_) {
    veltora::MarkObjectChanged(*owner_);
  } else {
    MarkPictureChanged();
  }
}

std::string Component::ObjectPath() const {
  return fmt::format("{} ({})", owner_ ? owner_->ObjectPath() : "", Type().Name());
}

void Component::SetEnabled(bool enabled) {
  if (std::exchange(enabled_, enabled) == enabled) return;
  // It may have routines without ever having been enabled.
  if (!enabled && !running_) StopRoutines();
  Refresh();
}

void Component::NotifyFieldsChanged() {
  if (!owner_ || owner_->GetScene()) MarkPictureChanged();
  Guarded(this, [this] { OnFieldsChanged(); });
  if (created_) Refresh();
}

void Component::EnsureCreated() {
  if (created_ || dying_ || !owner_ || !owner_->IsActiveInHierarchy()) return;
  // Set before the handler, so that a `Refresh` from inside it does not create again. Creation
  // needs an active object, but not an enabled component.
  created_ = true;
  Guarded(this, [this] { OnCreated(); });
}

void Component::Refresh() {
  EnsureCreated();
  const bool isActive = owner_ && owner_->IsActiveInHierarchy() && !dying_;
  const bool shouldRun = isActive && enabled_;
  if (shouldRun == running_) {
    // A component that is not running may still have routines, started while it was disabled. They
    // go on while its object is active and end here when it is not.
    if (!isActive) StopRoutines();
    return;
  }
  // Set before the handlers, so a `SetEnabled(false)` inside `OnEnabled` finds the component
  // running and goes through `OnDisabled`.
  running_ = shouldRun;
  // What comes on below an overlay shows there alone, unless it is drawn by the cameras, which the overlays find
  // before they are drawn again by themselves; what goes may have been drawn anywhere.
  if (running_) {
    MarkObjectChanged();
  } else {
    MarkPictureChanged();
  }
  if (running_) {
    Slot<Dispatcher>().Enter(*this);
    Guarded(this, [this] { OnEnabled(); });
  } else {
    Slot<Dispatcher>().Leave(*this);
    StopListening();
    StopRoutines();
    Guarded(this, [this] { OnDisabled(); });
  }
}

void Component::Destroy() {
  if (IsAlive() && !std::exchange(doomed_, true)) Slot<Dispatcher>().DestroyLater(*this);
}

void Component::DestroyNow() {
  if (dying_ || !owner_) return;
  RunDestroyed();
  if (!IsAlive()) return;  // A handler destroyed the whole object.
  Forget();
  owner_->Remove(*this);
}

bool Component::IsDestructionPending() const { return doomed_ || dying_ || (owner_ && owner_->IsDestructionPending()); }

void Component::RunDestroyed() {
  // Makes `Refresh` see the component as inactive, so `OnDisabled` comes before `OnDestroyed`, and
  // keeps it from being created now.
  dying_ = true;
  Refresh();
  if (created_) Guarded(this, [this] { OnDestroyed(); });
}

void Component::Forget() {
  dying_ = true;
  running_ = false;
  CancelInvocations();
  StopRoutines();
  StopListening();
  Slot<Dispatcher>().Leave(*this);
  Slot<Dispatcher>().Unindex(*this);
  MarkDestroyed();
}

RoutineHandle Component::Launch(std::vector<RoutineHandle>& list, Routine routine) {
  // Finished routines are cleared out just when the list is full, before it would have to grow.
  if (list.size() == list.capacity()) std::erase_if(list, [](const RoutineHandle& old) { return !old.IsRunning(); });
  const RoutineHandle handle(*this, std::move(routine));
  list.push_back(handle);
  // Resumed after it is listed, so that `StopRoutines` or `CancelInvocations` can find it even
  // during its first stretch.
  handle.strand_->Resume();
  return handle;
}

RoutineHandle Component::Start(Routine routine) {
  if (dying_ || !owner_ || !owner_->IsActiveInHierarchy()) return {};
  return Launch(Activities().routines, std::move(routine));
}

void Component::StopRoutines() {
  if (activity_) StopAll(activity_->routines);
}

RoutineHandle Component::InvokeAfter(float delay, std::function<void()> action) {
  return InvokeRepeating(delay, 0, std::move(action));
}

RoutineHandle Component::InvokeRepeating(float delay, float period, std::function<void()> action) {
  if (dying_) return {};
  return Launch(Activities().invocations, Invoke(this, delay, period, std::move(action)));
}

void Component::CancelInvocations() {
  if (activity_) StopAll(activity_->invocations);
}

std::weak_ptr<const void> Component::ListeningScope() {
  std::shared_ptr<const void>& listening = Activities().listening;
  if (!listening) listening = std::make_shared<char>();
  return listening;
}

Component::Activity& Component::Activities() {
  if (!activity_) activity_ = std::make_unique<Activity>();
  return *activity_;
}

// Reached when a type does not override the handler: the first call takes the component out of
// that loop. An override that called this would drop out too.
void Component::OnPhysicsStep() { Slot<Dispatcher>().LeaveForGood(*this, kPhysicsLoop); }

void Component::OnFrame() { Slot<Dispatcher>().LeaveForGood(*this, kFrameLoop); }

void Component::OnLateFrame() { Slot<Dispatcher>().LeaveForGood(*this, kLateLoop); }

}  // namespace veltora
