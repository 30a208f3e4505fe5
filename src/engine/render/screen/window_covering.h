#pragma once

#include <optional>

union SDL_Event;
struct SDL_Window;

namespace veltora {

/// Asks the window system to say when `window` is wholly covered by others and when it shows again, which SDL does not
/// report: then `Covering` reads it from the events. False where the system cannot tell, as under Wayland or with a
/// compositor that keeps every window's picture.
bool WatchCovering(SDL_Window* window);
/// Whether `event` says that the window watched is now wholly covered (true) or shows again, at least in part (false).
std::optional<bool> Covering(const SDL_Event& event);

}  // namespace veltora
