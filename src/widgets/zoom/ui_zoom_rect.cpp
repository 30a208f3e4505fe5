/*
 * Turns wheel, pinch and transform gesture input into the scale, pivot and position of one
 * rectangle. Input that zooms about a screen point ends in the three-argument `SetZoom`, which
 * first puts the pivot under that point without a visible jump, so that the scale set next grows
 * or shrinks around it. Dragging is a separate change of the local position, made by `Pan`.
 * `onZoomChanged` carries the new scale to the inverse items, which scale themselves the other
 * way. The methods that read `zoomRange_` call `Init` first, because it is filled there.
 */
#include "widgets/zoom/ui_zoom_rect.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/input/gestures/transform_gestures.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/controls/scroll_view.h"

namespace veltora {

void UiZoomRect::Describe(TypeBuilder<UiZoomRect>& type) {
  type.Fields(FIELD(restoreSizeOnEnable), FIELD(scrollrect), FIELD(startSize), FIELD(minSize), FIELD(maxSize),
              FIELD(zoomRatePC), FIELD(minTouchCount), FIELD(allowRightClickToUpdatePivot));
  // Writing `Zoom` by name goes through the clamp, whereas `SetZoom` takes the scale it is given.
  type.Properties(PROPERTY_AS("Zoom", Zoom, SetZoomClamped), PROPERTY(ZoomPercent));
  type.Operations(OVERLOAD(SetZoom, float), OVERLOAD(SetZoom, Vec2, float, const Ref<Camera>&), OPERATION(ChangeZoom),
                  OPERATION(UpdatePivot));
}

// The test sets the flag too, so later calls return at once and the start pivot and position stay
// those of the first call.
void UiZoomRect::Init() {
  if (std::exchange(isInit_, true)) return;
  zoomRange_ = RangeFloat(minSize, maxSize);
  gesture_ = Get<TransformGestureBase>();
  const Rectangle& own = GetRectangle();
  startPivot_ = own.Pivot();
  startPosition_ = own.AnchoredPosition();
}

void UiZoomRect::OnEnabled() {
  Init();
  if (restoreSizeOnEnable) {
    // Zooms and pans move the pivot under the pointer; the start scale about such a pivot would show some other part.
    Rectangle& own = GetRectangle();
    // The anchored position says where the pivot stands, so both are put back together, pivot
    // first.
    own.SetPivot(startPivot_);
    own.SetAnchoredPosition(startPosition_);
    SetZoom(startSize);
  }
  // Without a gesture on the object the wheel and the pinch still work, as they arrive through the
  // handler interfaces.
  if (!gesture_) return;
  Listen(gesture_->onStarted, &UiZoomRect::OnGestureStarted);
  Listen(gesture_->onTransformed, &UiZoomRect::OnGestureTransformed);
  Listen(gesture_->onCompleted, &UiZoomRect::OnGestureCompleted);
}

void UiZoomRect::OnDisabled() { GiveScrollingBack(false); }

float UiZoomRect::Zoom() const { return Owner().LocalScale().y; }

void UiZoomRect::SetZoomClamped(float zoom) {
  Init();
  ZoomAboutPivot(zoomRange_.Clamp(zoom));
}

void UiZoomRect::ZoomAboutPivot(float zoom) {
  SetZoom(zoom);
  onZoomChanged.Raise(zoom);
}

float UiZoomRect::ZoomPercent() {
  Init();
  return zoomRange_.InverseLerp(Zoom());
}

// With the default range of 0.5 to 1, a percent of 0.5 gives the scale 0.75.
void UiZoomRect::SetZoomPercent(float percent) {
  Init();
  ZoomAboutPivot(zoomRange_.Lerp(percent));
}

void UiZoomRect::SetZoom(float targetSize) {
  Init();
  Owner().SetLocalScale({targetSize, targetSize, 1});
}

void UiZoomRect::SetZoom(Vec2 position, float targetSize, const Ref<Camera>& eventCamera) {
  UpdatePivot(position, eventCamera);
  SetZoom(targetSize);
  onZoomChanged.Raise(targetSize);
}

// The step grows with the frame's length: at a rate of 25 and a frame of 0.02 s the factor is 1.5,
// so a scale of 0.6 becomes 0.9 one way, and 0.4 the other, which the clamp lifts to 0.5.
void UiZoomRect::ChangeZoom(Vec2 position, float scrollWheel, const Ref<Camera>& eventCamera) {
  const float factor = 1 + zoomRatePC * Clock().UnscaledDelta();
  // The wheel turned up zooms out, as the people who use these pictures are used to.
  const float zoom = scrollWheel > 0 ? Zoom() / factor : Zoom() * factor;
  SetZoom(position, Clamp(zoom, minSize, maxSize), eventCamera);
}

void UiZoomRect::UpdatePivot(Vec2 position, const Ref<Camera>& eventCamera) {
  Rectangle& own = GetRectangle();
  const Vec2 anchorMin = own.AnchorMin();
  const Vec2 anchorMax = own.AnchorMax();
  // The anchors are joined at the centre while the pivot is worked out and moved, and get their
  // old values back at the end, also when the point could not be converted.
  SetAnchors(&own, Vec2(0.5f), Vec2(0.5f));
  const std::optional<Vec2> local = ScreenPointToLocal(Owner(), position, eventCamera);
  const Vec2 size = own.Size();
  // The local point is measured from the pivot, the new pivot from the corner as a fraction of the
  // size. In a width of 200 with the pivot at 0.5, a point at 50 gives (50 + 100) / 200 = 0.75. An
  // empty rectangle is left out, since it would divide by zero.
  if (local && size.x > 0 && size.y > 0) SetPivot(&own, (*local + size * own.Pivot()) / size);
  SetAnchors(&own, anchorMin, anchorMax);
}

void UiZoomRect::SetPivot(Rectangle* rectangle, Vec2 pivot) {
  if (!rectangle) return;
  SceneObject& object = rectangle->Owner();
  const Vec2 size = rectangle->Size();
  const Vec2 scale(object.LocalScale());
  // A new pivot alone would draw the rectangle elsewhere, so the position follows it. From 0.5 to
  // 0.75 in a width of 200 at scale 2 the shift is 200 * -0.25 * 2 = -100, and subtracting it
  // moves the position by +100. The rotation turns the shift into the parent's axes.
  const Vec2 shift = size * (rectangle->Pivot() - pivot) * scale;
  const Vec3 offset = object.LocalRotation() * Vec3(shift, 0);
  rectangle->SetPivot(pivot);
  object.SetLocalPosition(object.LocalPosition() - offset);
}

void UiZoomRect::SetAnchors(Rectangle* rectangle, Vec2 anchorMin, Vec2 anchorMax) {
  if (!rectangle) return;
  SceneObject& object = rectangle->Owner();
  // Position and size are read before the anchors change, because both can depend on the anchors,
  // and are written back afterwards.
  const Vec3 position = object.LocalPosition();
  const Vec2 size = rectangle->Size();
  rectangle->SetAnchorMin(anchorMin);
  rectangle->SetAnchorMax(anchorMax);
  object.SetLocalPosition(position);
  rectangle->SetSizeAlong(0, size.x);
  rectangle->SetSizeAlong(1, size.y);
}

void UiZoomRect::OnScroll(const PointerEvent& event) { ChangeZoom(event.position, event.scrollDelta.y, event.camera); }

void UiZoomRect::OnPinch(const PinchEvent& event) {
  // Moved first, so that the point that was between the fingers is between them again, and stays there as it zooms.
  Pan(event.position, event.position - event.delta, event.camera);
  SetZoom(event.position, Clamp(Zoom() * event.scale, minSize, maxSize), event.camera);
}

// Call it only from the gesture's handlers, which are connected only when `gesture_` exists. With
// too few pointers, the first one must hold the second button and no other, as the comparison is
// for equality.
bool UiZoomRect::GatePasses() const {
  if (gesture_->PointerCount() >= minTouchCount) return true;
  const PointerList pointers = Recognizer().Pointers();
  return allowRightClickToUpdatePivot && !pointers.empty() && pointers.front()->buttons == ButtonState::SecondHeld;
}

void UiZoomRect::OnGestureStarted() {
  // A second start while the view is already held must not store its switched-off state as the one
  // to return to.
  if (!GatePasses() || !scrollrect || scrollDisabledByZoom_) return;
  scrollrectState_ = scrollrect->IsEnabled();
  scrollrect->SetEnabled(false);
  scrollDisabledByZoom_ = true;
}

void UiZoomRect::OnGestureTransformed() {
  if (!GatePasses()) return;
  const PointerList& pointers = gesture_->ActivePointers();
  if (pointers.empty() || !pointers.front()->hit.onInterface) return;
  const Ref<Camera> camera = pointers.front()->hit.camera;
  // `DeltaScale` multiplies the present scale, so the clamped result of one step is the base of
  // the next.
  SetZoom(gesture_->ScreenPosition(), Clamp(Zoom() * gesture_->DeltaScale(), minSize, maxSize), camera);
  Pan(gesture_->ScreenPosition(), gesture_->PreviousScreenPosition(), camera);
}

void UiZoomRect::Pan(Vec2 to, Vec2 from, const Ref<Camera>& camera) {
  if (to == from) return;
  const std::optional<Vec2> now = ScreenPointToLocal(Owner(), to, camera);
  const std::optional<Vec2> before = ScreenPointToLocal(Owner(), from, camera);
  if (!now || !before) return;
  // The local points are in the rectangle's own units; its parent sees them scaled and turned.
  SceneObject& object = Owner();
  // At scale 2, a drag of 30 parent units reads as 15 local ones, and 15 * 2 gives the 30 back.
  const Vec3 move = object.LocalRotation() * (Vec3(*now - *before, 0) * object.LocalScale());
  object.SetLocalPosition(object.LocalPosition() + move);
}

void UiZoomRect::OnGestureCompleted() { GiveScrollingBack(true); }

void UiZoomRect::GiveScrollingBack(bool endDrag) {
  // Fewer fingers may be left at the end than at the start, so the gate is not asked again: the view is given back
  // exactly when it was taken.
  if (!std::exchange(scrollDisabledByZoom_, false) || !scrollrect) return;
  // A view that was off before the gesture stays off. One that is running again is told that its
  // drag has ended, except when this component is being disabled.
  scrollrect->SetEnabled(scrollrectState_);
  if (endDrag && scrollrect->IsActiveAndEnabled()) scrollrect->OnEndDrag(PointerEvent{});
}

void UiInverseZoomRectItem::Describe(TypeBuilder<UiInverseZoomRectItem>& type) { type.Fields(FIELD(zoomHandler)); }

void UiInverseZoomRectItem::OnEnabled() {
  if (!zoomHandler) zoomHandler = Owner().GetInParents<UiZoomRect>(Search::WithInactive);
  if (!zoomHandler) return;
  Listen(zoomHandler->onZoomChanged, &UiInverseZoomRectItem::Apply);
  // The signal tells only of later zooms, so the present one is applied by hand.
  Apply(zoomHandler->Zoom());
}

void UiInverseZoomRectItem::Apply(float zoom) {
  // A parent at scale 0.5 gives the item 2, which multiplies to 1; zero has no such inverse, and
  // the item keeps its scale.
  if (zoom == 0) return;
  Owner().SetLocalScale({1 / zoom, 1 / zoom, 1});
}

}  // namespace veltora
