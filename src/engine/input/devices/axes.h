#pragma once

#include <string_view>

namespace veltora {

/// The value of a named axis in this frame; throws for any other name.
///
/// - "Horizontal", "Vertical": -1..1 from the arrow keys or W, A, S, D, easing in and out in a third of a second.
/// - "Mouse X", "Mouse Y": a tenth of the mouse's movement in pixels. "Mouse ScrollWheel": a tenth for each notch.
/// - "Fire1", "Fire2", "Fire3" (the mouse buttons), "Jump" (space), "Submit" (enter), "Cancel" (escape): 1 while held.
float InputAxis(std::string_view name);

/// Eases the keyboard's axes; the frame loop calls it.
void AdvanceAxes(float seconds);

}  // namespace veltora
