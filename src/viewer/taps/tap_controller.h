#pragma once

#include "engine/core/event_hook.h"
#include "engine/input/gestures/press_gestures.h"
#include "engine/render/components/camera.h"
#include "viewer/gestures/gesture_filters.h"

namespace veltora {

/// A scene object that can be tapped through a `TapController`.
class TapControllerItemInterface {
 public:
  /// `screenPosition` is in pixels.
  virtual void HandleTapped(Vec2 screenPosition) = 0;

 protected:
  ~TapControllerItemInterface() = default;
};

class AbstractTapControllerItem : public Component, public TapControllerItemInterface {};

/// Raises `actions` when its object is tapped.
class TapControllerItemEvent final : public AbstractTapControllerItem {
 public:
  EventHook<> actions;

  void HandleTapped(Vec2 screenPosition) override;
  static void Describe(TypeBuilder<TapControllerItemEvent>& type);
};

/// The common ground of the components that act on the runs of taps of the tap gesture on their object: once a run
/// ends within the bounds of `filter`, `HandleTappedFunc` gets the position of its last tap.
class TapReceiver : public Component {
 public:
  TapPointerFilter filter;
  Ref<TapGesture> tapGesture;  ///< The one on the same object unless authored.
  Ref<Camera> mCamera;         ///< The one on the same object unless authored.

  /// Pixels from the lower left corner.
  virtual void HandleTappedFunc(Vec2 screenPosition) = 0;

  static void Describe(TypeBuilder<TapReceiver>& type);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void OnTapped();
  bool isInit_ = false;
};

/// Hands a tap to the nearest object along the ray through it that has a tappable component (`mask` chooses the
/// layers the ray sees). Objects with none never hide those behind them.
class TapController final : public TapReceiver {
 public:
  std::int64_t mask = 0;

  void HandleTappedFunc(Vec2 screenPosition) override;
  static void Describe(TypeBuilder<TapController>& type);
};

}  // namespace veltora
