/*
 * Lists the trigger's hooks for the type description and tells, for a given handler interface,
 * whether its hook has anything to call. Both functions spell out the same hooks, so a new event
 * needs an entry in each.
 */
#include "engine/ui/events/pointer_trigger.h"

#include "engine/core/type_builder.h"

namespace veltora {

void PointerTrigger::Describe(TypeBuilder<PointerTrigger>& type) {
  type.Fields(FIELD(onPointerEnter), FIELD(onPointerExit), FIELD(onPointerDown), FIELD(onPointerUp), FIELD(onClick),
              FIELD(onBeginDrag), FIELD(onDrag), FIELD(onEndDrag), FIELD(onScroll));
}

bool PointerTrigger::Handles(const std::type_info& handler) const {
  // The pairs hold references, so no hook is copied and each call sees the hooks as they are at
  // that moment.
  const std::pair<const std::type_info&, const EventHook<>&> hooks[] = {{typeid(PointerEnterHandler), onPointerEnter},
                                                                        {typeid(PointerExitHandler), onPointerExit},
                                                                        {typeid(PointerDownHandler), onPointerDown},
                                                                        {typeid(PointerUpHandler), onPointerUp},
                                                                        {typeid(ClickHandler), onClick},
                                                                        {typeid(BeginDragHandler), onBeginDrag},
                                                                        {typeid(DragHandler), onDrag},
                                                                        {typeid(EndDragHandler), onEndDrag},
                                                                        {typeid(ScrollHandler), onScroll}};
  for (const auto& [kind, hook] : hooks) {
    // Either source is enough: an entry in `calls` or a counted listener. With neither, the answer
    // is false although the class implements the interface.
    if (kind == handler) return !hook.calls.empty() || hook.ListenerCount() > 0;
  }
  // An interface that has no pair above counts as not listened to.
  return false;
}

}  // namespace veltora
