#pragma once

#include "engine/core/event_hook.h"

// Hooks that carry an integer, most often an index, alone or with a second value.
namespace veltora {

using IntEvent = EventHook<int>;
using IntIntEvent = EventHook<int, int>;
using IntStringEvent = EventHook<int, std::string>;
using IntBoolEvent = EventHook<int, bool>;
using IntFloatEvent = EventHook<int, float>;
using IntVector2Event = EventHook<int, Vec2>;
using IntVector3Event = EventHook<int, Vec3>;
using IntVector4Event = EventHook<int, Vec4>;

}  // namespace veltora
