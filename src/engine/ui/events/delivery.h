#pragma once

#include "engine/core/boundary.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/events/pointer_events.h"
#include "engine/ui/events/pointer_trigger.h"

namespace veltora {

/// The enabled components of `object` that are a `Handler`, pointer triggers first. Empty for none.
template <class Handler>
std::vector<Ref<Handler>> HandlersOn(const Ref<SceneObject>& object) {
  std::vector<Ref<Handler>> handlers;
  if (!object) return handlers;
  std::size_t triggers = 0;
  for (const Ref<Handler>& handler : object->GetAll<Handler>()) {
    if (!handler.template As<Component>()->IsActiveAndEnabled()) continue;
    const Ref<PointerTrigger> trigger = handler.template As<PointerTrigger>();
    if (!trigger) {
      handlers.push_back(handler);
    } else if (trigger->Handles(typeid(Handler))) {
      handlers.insert(handlers.begin() + static_cast<std::ptrdiff_t>(triggers++), handler);
    }
  }
  return handlers;
}

/// `object` or the nearest of its parents that has one of the `Handlers`.
template <class... Handlers>
Ref<SceneObject> NearestWith(Ref<SceneObject> object) {
  while (object && (HandlersOn<Handlers>(object).empty() && ...)) object = object->Parent();
  return object;
}

/// Calls every handler on `object`, each inside a boundary: `Deliver(button, &ClickHandler::OnClick, event)`.
template <class Handler, class... Parameters, class... Args>
void Deliver(const Ref<SceneObject>& object, void (Handler::*operation)(Parameters...), const Args&... args) {
  for (const Ref<Handler>& handler : HandlersOn<Handler>(object)) {
    if (handler) Guarded(handler.GetObject(), [&] { ((*handler).*operation)(args...); });
  }
}

}  // namespace veltora
