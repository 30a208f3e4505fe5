#pragma once

#include "engine/core/object.h"
#include "engine/input/devices/input.h"

// A component takes part in the interface's events by deriving from these interfaces. An event bubbles from the element
// under the pointer to the nearest object that has an enabled handler for it, and reaches all the handlers there.
namespace veltora {

class Camera;
class SceneObject;

/// Positions are screen pixels from the lower left corner.
struct PointerEvent {
  int pointerId = -1;  ///< A finger's touch id; -1, -2 and -3 for the left, right and middle mouse buttons.
  MouseButton button = MouseButton::Left;  ///< A finger counts as the left one.
  Vec2 position;
  Vec2 delta;  ///< Since the previous frame.
  Vec2 pressPosition;
  Vec2 scrollDelta;  ///< The wheel's notches.
  int clickCount = 0;
  bool dragging = false;
  Ref<SceneObject> over;  ///< The topmost element under the pointer.
  Ref<Camera> camera;     ///< That of the element pressed, else of `over`; none for an overlay canvas.

  bool IsLeft() const { return button == MouseButton::Left; }
  bool IsTouch() const { return pointerId >= 0; }
};

struct PinchEvent {
  Vec2 position;    ///< Between the fingers.
  Vec2 delta;       ///< How far that point moved since the previous frame.
  float scale = 1;  ///< Since the previous frame.
  Ref<Camera> camera;
};

/// Enter and exit reach the element and every one of its parents.
struct PointerEnterHandler {
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEvent& event) = 0;
};

struct PointerExitHandler {
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEvent& event) = 0;
};

struct PointerDownHandler {
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

/// Goes to the object that was pressed: on release, or as soon as another object takes the drag.
struct PointerUpHandler {
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};

/// A press and its release on the same object, with any button.
struct ClickHandler {
  virtual ~ClickHandler() = default;
  virtual void OnClick(const PointerEvent& event) = 0;
};

struct BeginDragHandler {
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& event) = 0;
};

struct DragHandler {
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEvent& event) = 0;
  /// The pointer is down, and may or may not go on to drag.
  virtual void OnDragPossible(const PointerEvent& /*event*/) {}
  /// Saying no offers the drag to the parents. When none of them wants it either, it stays here.
  virtual bool WantsDrag(const PointerEvent& /*event*/) const { return true; }
  /// Whether the first pixel of movement is a drag already.
  virtual bool DragsAtOnce() const { return false; }
};

struct EndDragHandler {
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(const PointerEvent& event) = 0;
};

struct ScrollHandler {
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(const PointerEvent& event) = 0;
  /// Saying no offers the wheel to the parents. When none of them wants it either, it stays here.
  virtual bool WantsScroll(const PointerEvent& /*event*/) const { return true; }
};

/// Two fingers on the object. One that has a transform gesture hears of them from that instead.
struct PinchHandler {
  virtual ~PinchHandler() = default;
  virtual void OnPinch(const PinchEvent& event) = 0;
};

/// This and the rest go to the selected object only.
struct SelectHandler {
  virtual ~SelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual bool CanBeSelected() const { return true; }
};

struct DeselectHandler {
  virtual ~DeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

/// Enter or space.
struct SubmitHandler {
  virtual ~SubmitHandler() = default;
  virtual void OnSubmit() = 0;
  /// False for Enter on a control that Enter does not press, such as a check box: the key goes on to the dialog.
  virtual bool SubmitsOnEnter() const { return true; }
};

/// Escape.
struct CancelHandler {
  virtual ~CancelHandler() = default;
  virtual void OnCancel() = 0;
};

struct KeyHandler {
  virtual ~KeyHandler() = default;
  /// True when the keystroke is used up, so that it does not also submit, cancel or move the selection.
  virtual bool OnKeystroke(const Keystroke& stroke) = 0;
};

}  // namespace veltora
