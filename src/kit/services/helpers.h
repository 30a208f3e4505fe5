#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/component.h"

namespace veltora::Helpers {

/// Runs `action`, which may be empty, at the end of the `framesToWait`th frame counting this one; at once for 0 or
/// less. Start it on a component: `Start(Helpers::InvokeWaitEndFrame([this] { Refresh(); }, 2));`
Routine InvokeWaitEndFrame(std::function<void()> action, int framesToWait);
/// The same after scaled seconds.
Routine InvokeWaitForSecond(std::function<void()> action, float seconds);

/// A size in French units, its number in the user's culture: 1536 with "G3" is "1.5 Ko".
std::string FormattedDataSize(std::int64_t byteCount, std::string_view specifier);

/// In degrees, -180..180, counter-clockwise positive; 0 when either vector is zero.
float SignedAngle(Vec2 a, Vec2 b);

/// Adds a component of the same type to `destination` and gives it the authored fields of `component`.
Ref<Component> CopyComponent(Component& component, SceneObject& destination);

/// None when the copy is not a `T`.
template <class T>
Ref<T> CopyComponent(Component& component, SceneObject& destination) {
  return CopyComponent(component, destination).As<T>();
}

}  // namespace veltora::Helpers
