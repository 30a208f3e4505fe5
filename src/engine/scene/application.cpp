/*
 * Runs the program frame by frame and holds the one running application that `App` gives. `Step`
 * interleaves the phase signals with the dispatcher's component handlers and the scheduler's
 * routines in a fixed order, and reclaims what was destroyed near the end. The constructor makes
 * the basic slots; the destructor takes things down in stages, so that the slots outlast the
 * scenes and the workers.
 */
#include "engine/scene/application.h"

#include "engine/core/asset.h"
#include "engine/scene/background.h"
#include "engine/scene/dispatcher.h"
#include "engine/scene/scenes.h"
#include "engine/system/memory.h"

namespace veltora {
namespace {

using detail::Dispatcher;
using detail::Scheduler;

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the running application
Application* current = nullptr;

}  // namespace

void Application::GuardClose(const Object& owner, std::function<bool()> mayClose) {
  closeGuards_.emplace_back(owner.GetLifeline(), std::move(mayClose));
}

bool Application::MayClose() {
  // A destroyed owner's lifeline may still be held by handles to it; only its object tells whether it lives.
  const auto alive = [](const std::weak_ptr<Lifeline>& owner) {
    const std::shared_ptr<Lifeline> line = owner.lock();
    return line && line->object;
  };
  std::erase_if(closeGuards_, [&](const auto& guard) { return !alive(guard.first); });
  // Goes over a copy, since a guard may add another or destroy an owner, which is also why `alive`
  // is asked again before each call.
  for (const auto& [owner, mayClose] : std::vector(closeGuards_)) {
    if (alive(owner) && !mayClose()) return false;
  }
  return true;
}

Application& App() {
  if (!current) throw Error("No application is running");
  return *current;
}

Application::Application() {
  if (current) throw Error("An application is already running");
  // Set before any slot is made, since a slot's constructor may call `App`, as that of `Workers`
  // does.
  current = this;
  slots_ = std::make_unique<SlotStore>();
  // Made first, so that they outlast every other slot.
  Clock();
  Slot<Scheduler>();
  Slot<Dispatcher>();
  Scenes();
}

Application::~Application() {
  for (Component* component : detail::FindComponents(&detail::IsA<Component>, Search::ActiveOnly)) {
    if (component->IsAlive()) Guarded(component, [&] { component->OnQuit(); });
  }
  onQuit.Raise();
  Scenes().DestroyEverything();
  // Stopping the routines abandons the jobs they wait for, so `StopWorkers` waits just for those
  // already running. The later `StopAll` catches routines started since.
  Slot<Scheduler>().StopAll();
  detail::StopWorkers();
  DataAsset::DestroyAll();
  Slot<Scheduler>().StopAll();
  ReclaimBuried();
  // The slots go while `current` is still set, so their destructors can call `App`.
  slots_.reset();
  current = nullptr;
}

void Application::Step() {
  if (stepping_) throw Error("A frame cannot be run from inside another");
  const ScopedFlag stepping(stepping_);
  Dispatcher& components = Slot<Dispatcher>();
  Scheduler& routines = Slot<Scheduler>();

  Clock().BeginFrame();
  At(Phase::Begin).Raise();
  Scenes().RunRequests();
  components.RunStarts();
  while (Clock().NextPhysicsStep()) {
    components.RunPhysicsStep();
    At(Phase::Physics).Raise();
  }
  At(Phase::Input).Raise();
  components.RunFrame();
  At(Phase::Completions).Raise();
  routines.RunFrame();
  At(Phase::Animation).Raise();
  components.RunLateFrame();
  At(Phase::Layout).Raise();
  At(Phase::Drawing).Raise();
  routines.RunEndOfFrame();
  components.RunDestruction();
  At(Phase::End).Raise();
  routines.StopOrphans();
  ReclaimBuried();
  // What a scene that went held is free by now, and another may be loading in its place.
  if (std::exchange(Scenes().retiredThisFrame_, false)) GiveFreedMemoryBack();
  Clock().EndFrame();
}

void Application::SetPaused(bool paused) {
  // `exchange` gives the old value, so being told the same state twice raises nothing.
  if (std::exchange(paused_, paused) == paused) return;
  for (Component* component : detail::FindComponents(&detail::IsA<Component>, Search::ActiveOnly)) {
    if (component->IsAlive()) Guarded(component, [&] { component->OnPause(paused); });
  }
  onPause.Raise(paused);
}

}  // namespace veltora
