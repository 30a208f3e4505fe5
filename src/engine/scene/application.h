#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/signal.h"

namespace veltora {

/// The points of a frame at which the engine's services run, in order. The components' own handlers come in between.
enum class Phase {
  Begin,        ///< Platform events. Then: scene loads, `OnStarted`.
  Physics,      ///< Once for each physics step, after `OnPhysicsStep`.
  Input,        ///< Pointer and gesture events. Then: `OnFrame`.
  Completions,  ///< Results from other threads. Then: timers and routines.
  Animation,    ///< Then: `OnLateFrame`.
  Layout,
  Drawing,  ///< Then: routines that wait for the end of the frame, and destruction.
  End,
};

/// One run of the program: the frame loop, and the owner of every slot. Only one exists at a time.
/// A service is an `Object` in a `Slot` that joins its phases when it is first used, so an unused one costs nothing.
class Application {
 public:
  /// After the components' handlers of the same name, while every scene is still there.
  Signal<> onQuit;
  Signal<bool> onPause;

  Application();
  /// Tells every component, disables everything, destroys everything, then frees the slots.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Signal<>& At(Phase phase) { return phases_.at(static_cast<std::size_t>(phase)); }
  /// Runs one frame. Never from inside another.
  void Step();

  /// Asks whoever steps the frames to stop after this one.
  void RequestQuit() { quitRequested_ = true; }
  /// Lets `owner`, while it lives, keep the window open when the person closes it, by giving false. It then tells
  /// them why, and quits itself if they still want to.
  void GuardClose(const Object& owner, std::function<bool()> mayClose);
  /// Asks each living guard in turn; false as soon as one keeps the window open.
  bool MayClose();
  bool IsQuitRequested() const { return quitRequested_; }
  /// The application went to the background or came back.
  void SetPaused(bool paused);

 private:
  std::array<Signal<>, static_cast<std::size_t>(Phase::End) + 1> phases_;
  bool stepping_ = false;
  bool paused_ = false;
  bool quitRequested_ = false;
  std::vector<std::pair<std::weak_ptr<Lifeline>, std::function<bool()>>> closeGuards_;
  std::unique_ptr<SlotStore> slots_;
};

/// Throws when none is running.
Application& App();

}  // namespace veltora
