#pragma once

#include "engine/core/signal.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/events/pointer_events.h"
#include "kit/values/ranges.h"

namespace veltora {

class Camera;
class ScrollView;
class TransformGestureBase;

/// Zooms and pans its rectangle, a large picture for instance: the wheel scales it about the point under the pointer,
/// and two fingers, or a transform gesture on the same object, scale it about the point between them and move it with
/// them. The zoom is the
/// rectangle's uniform scale, kept within [`minSize`, `maxSize`].
///
/// While a gesture zooms, the optional scroll view is switched off so that the fingers do not also scroll; it is
/// switched on again when that gesture ends or this component is disabled, and only if this component switched it off.
///
/// With `restoreSizeOnEnable`, each time it is enabled the rectangle shows again what it showed at first: the scale
/// `startSize`, with the pivot and the place it was given, so that a map opened again shows its middle rather than
/// wherever the last zoom and pan left its pivot.
class UiZoomRect final : public RectanglePart, public ScrollHandler, public PinchHandler {
 public:
  bool restoreSizeOnEnable = true;
  Ref<ScrollView> scrollrect;
  float startSize = 1;
  float minSize = 0.5f;
  float maxSize = 1;
  float zoomRatePC = 25;  ///< Per wheel event the scale changes by 1 + this × the frame's real duration.
  int minTouchCount = 1;  ///< Pointers from which a transform gesture zooms and pans.
  bool allowRightClickToUpdatePivot = false;

  /// With the new scale, after every zoom about a point, whether or not the scale changed.
  Signal<float> onZoomChanged;

  float Zoom() const;
  /// Clamps, and zooms about the present pivot.
  void SetZoomClamped(float zoom);
  /// 0 at `minSize`, 1 at `maxSize`.
  float ZoomPercent();
  void SetZoomPercent(float percent);

  /// Sets the scale, with no change of pivot and no event.
  void SetZoom(float targetSize);
  /// Moves the pivot under the screen point, sets the scale and raises `onZoomChanged`.
  void SetZoom(Vec2 position, float targetSize, const Ref<Camera>& eventCamera);
  /// One notch of the wheel: up zooms out, anything else in.
  void ChangeZoom(Vec2 position, float scrollWheel, const Ref<Camera>& eventCamera);
  void UpdatePivot(Vec2 position, const Ref<Camera>& eventCamera);

  /// These change pivot or anchors without moving the rectangle on screen.
  static void SetPivot(Rectangle* rectangle, Vec2 pivot);
  static void SetAnchors(Rectangle* rectangle, Vec2 anchorMin, Vec2 anchorMax);

  void OnScroll(const PointerEvent& event) override;
  void OnPinch(const PinchEvent& event) override;

  static void Describe(TypeBuilder<UiZoomRect>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  void Init();
  void ZoomAboutPivot(float zoom);
  bool GatePasses() const;
  void OnGestureStarted();
  void OnGestureTransformed();
  void OnGestureCompleted();
  /// Moves the rectangle with the screen point that went from `from` to `to`.
  void Pan(Vec2 to, Vec2 from, const Ref<Camera>& camera);
  void GiveScrollingBack(bool endDrag);

  RangeFloat zoomRange_;
  Ref<TransformGestureBase> gesture_;
  Vec2 startPivot_{0.5f};
  Vec2 startPosition_{};
  bool scrollrectState_ = false;
  bool scrollDisabledByZoom_ = false;
  bool isInit_ = false;
};

/// Keeps a child of a zoomed rectangle, a marker or a label, at one size on screen.
class UiInverseZoomRectItem final : public Component {
 public:
  Ref<UiZoomRect> zoomHandler;  ///< By default the first one on its object or above.

  static void Describe(TypeBuilder<UiInverseZoomRectItem>& type);

 private:
  void OnEnabled() override;
  void Apply(float zoom);
};

}  // namespace veltora
