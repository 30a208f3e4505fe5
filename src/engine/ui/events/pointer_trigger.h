#pragma once

#include <typeinfo>

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

/// Turns the pointer events of its object into hooks, ahead of the object's other handlers. It takes only the events
/// that something listens to; the others pass on to the parents.
class PointerTrigger final : public Component,
                             public PointerEnterHandler,
                             public PointerExitHandler,
                             public PointerDownHandler,
                             public PointerUpHandler,
                             public ClickHandler,
                             public BeginDragHandler,
                             public DragHandler,
                             public EndDragHandler,
                             public ScrollHandler {
 public:
  EventHook<> onPointerEnter, onPointerExit, onPointerDown, onPointerUp, onClick;
  EventHook<> onBeginDrag, onDrag, onEndDrag, onScroll;

  /// Whether something listens to the event of a handler interface.
  bool Handles(const std::type_info& handler) const;

  static void Describe(TypeBuilder<PointerTrigger>& type);

 private:
  void OnPointerEnter(const PointerEvent&) override { onPointerEnter.Raise(); }
  void OnPointerExit(const PointerEvent&) override { onPointerExit.Raise(); }
  void OnPointerDown(const PointerEvent&) override { onPointerDown.Raise(); }
  void OnPointerUp(const PointerEvent&) override { onPointerUp.Raise(); }
  void OnClick(const PointerEvent&) override { onClick.Raise(); }
  void OnBeginDrag(const PointerEvent&) override { onBeginDrag.Raise(); }
  void OnDrag(const PointerEvent&) override { onDrag.Raise(); }
  void OnEndDrag(const PointerEvent&) override { onEndDrag.Raise(); }
  void OnScroll(const PointerEvent&) override { onScroll.Raise(); }
};

}  // namespace veltora
