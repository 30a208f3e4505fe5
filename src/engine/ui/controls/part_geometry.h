#pragma once

#include <optional>
#include <string>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/events/pointer_events.h"
#include "engine/ui/layout/layout.h"

// Where the parts of a control lie in relation to each other, to the pointer and to the screen.
namespace veltora {

/// The upright box round `part` in the local space of `space`.
Rect BoxIn(const Rectangle& part, const Rectangle& space);
/// The upright box in screen pixels round a box in the rectangle's local space.
Rect ToScreen(const Rectangle& rectangle, Rect box);
/// Nothing when the pointer's ray misses the rectangle's plane.
std::optional<Vec2> LocalPointOf(const Rectangle& rectangle, const PointerEvent& event);
/// A new last child with a rectangle, on its parent's layer.
Ref<Rectangle> AddPart(SceneObject& parent, const std::string& name);

}  // namespace veltora
