#pragma once

#include "engine/physics/navigation.h"
#include "viewer/cameras/camera_touch_walker.h"
#include "viewer/taps/tap_controller.h"

namespace veltora {

/// Walks its object to the tapped ground with a navigation agent, pausing `walker` meanwhile. A marker made from
/// `navDstIndicator` shows where it goes. A walk gives up `moveTime` seconds after its way was found.
class VeltoraNavWalkerTap final : public TapReceiver {
 public:
  Ref<CameraTouchWalker> walker;
  float maxDistance = 15;
  std::int64_t mask = 0;  ///< The ground's layers.
  Ref<NavigationAgent> mAgent;
  Ref<SceneObject> navDstIndicator;
  Ref<SceneObject> indicatorInstance;
  float moveTime = 10;

  void HandleTappedFunc(Vec2 screenPosition) override;
  bool IsWalking() const { return currentCoroutine_.IsRunning(); }

  static void Describe(TypeBuilder<VeltoraNavWalkerTap>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine MoveCoroutine(Vec3 position);
  void EndWalk();

  RoutineHandle currentCoroutine_;
};

/// Forwards every tap of the tap gesture on its object, at once: `actions`, then the position in pixels, then as a
/// share of the screen.
class TapTouchAction final : public Component {
 public:
  EventHook<> actions;
  EventHook<Vec2> actionsPixelScreenPos;
  EventHook<Vec2> actionsNormalizedScreenPos;
  Ref<TapGesture> tapGesture;

  /// Raises `actions` alone.
  void Process() { actions.Raise(); }
  static void Describe(TypeBuilder<TapTouchAction>& type);

 private:
  void OnEnabled() override;
  void OnTapped();
  bool isInit_ = false;
};

/// Puts the scene's walker on the ground at `target`.
class TeleportWalkerHelper final : public Component {
 public:
  Ref<SceneObject> target;
  bool lookAtTargetDirection = true;

  void Teleport();
  static void Describe(TypeBuilder<TeleportWalkerHelper>& type);
};

}  // namespace veltora
