/*
 * Follows a recorded route from an object down to one reference and replaces it. The two
 * `AssignInside` overloads hand over to each other: the one for instances takes a field or
 * property step, the one for values takes list indices, map keys and hook parts. The value is
 * found afresh on each call, so no address outlives a change to the object.
 */
#include "engine/content/reading/value_route.h"

#include "engine/core/event_hook.h"

namespace veltora {
namespace {

using Steps = std::span<const ValueRoute::Step>;

void AssignInside(Instance instance, Steps steps, const AnyValue& target);

void AssignInside(const ValueType& type, void* value, Steps steps, const AnyValue& target) {
  if (steps.empty()) {
    type.set(value, target);
  } else if (type.kind == ValueKind::Record) {
    // A record uses up no step of its own: the front step is already the field inside it.
    AssignInside({&type.described(), value}, steps, target);
  } else if (const auto* index = std::get_if<std::size_t>(&steps.front())) {
    // The list may have shrunk since the route was recorded; index 2 in a list of two is dropped
    // silently.
    if (*index >= type.size(value)) return;
    type.editElement(value, *index, [&](void* item) { AssignInside(type.element(), item, steps.subspan(1), target); });
  } else if (const auto* key = std::get_if<std::string>(&steps.front())) {
    AssignInside(type.element(), type.entry(value, *key), steps.subspan(1), target);
  } else {
    const auto part = std::get<ValueRoute::HookPart>(steps.front());
    std::vector<HookCall>& calls = type.calls(value).calls;
    if (part.call >= calls.size()) return;
    if (part.isArgument) {
      calls[part.call].argument = target;
    } else {
      calls[part.call].target = std::get<Ref<Object>>(target);
    }
  }
}

void AssignInside(Instance instance, Steps steps, const AnyValue& target) {
  if (const auto* property = std::get_if<const PropertyInfo*>(&steps.front())) {
    // A property ends the route, because its setter takes the whole value.
    instance.Invoke((*property)->setter, {&target, 1});
    return;
  }
  const FieldInfo& field = *std::get<const FieldInfo*>(steps.front());
  AssignInside(*field.type, instance.Address(field), steps.subspan(1), target);
}

}  // namespace

// True when `other` is used up first: a route of three steps starts with its own first two, with
// itself and with the empty route.
bool ValueRoute::StartsWith(const ValueRoute& other) const {
  return std::ranges::mismatch(steps_, other.steps_).in2 == other.steps_.end();
}

void ValueRoute::Assign(Object& owner, const Ref<Object>& target) const {
  // `AssignInside` for an instance reads the front step unchecked, so an empty route must stop
  // here.
  if (steps_.empty()) return;
  AssignInside(Instance::Of(owner), steps_, target);
  owner.NotifyFieldsChanged();
}

}  // namespace veltora
