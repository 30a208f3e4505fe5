#pragma once

#include <optional>

#include "engine/core/geometry.h"

// Whether a person could put a pointer on an interface element.
namespace veltora {

class SceneObject;

/// The upright box round an element on the screen; nothing for an object that is on no canvas.
std::optional<Rect> ScreenBoxOf(const SceneObject& object);

/// A screen position, the centre if possible, at which a press lands on `object` or on one of its children.
std::optional<Vec2> PressablePointOf(const SceneObject& object);

/// Whether it can be pressed, or a scroll view that holds it can.
bool IsWithinReach(const SceneObject& object);

/// Whether something else, such as a dialog's background, lies over it. An element that takes no pointers at all is
/// out of reach without being covered.
bool IsCovered(const SceneObject& object);

}  // namespace veltora
