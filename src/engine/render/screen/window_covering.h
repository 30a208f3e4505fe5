#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/maths.h"

union SDL_Event;
struct SDL_Window;

namespace veltora {

/// Asks the window system to say when `window` is wholly covered by others and when it shows again, which SDL does not
/// report: then `Covering` reads it from the events. False where the system cannot tell, as under Wayland or with a
/// compositor that keeps every window's picture.
bool WatchCovering(SDL_Window* window);
/// Whether `event` says that the window watched is now wholly covered (true) or shows again, at least in part (false).
std::optional<bool> Covering(const SDL_Event& event);

/// Asks the window system to say when the desktop that `window` is on changes size, as when a monitor takes another
/// mode or is unplugged, which SDL does not report on X11, where its displays keep the sizes that they had at the
/// start. Gives the desktop's own window for `DesktopResized`, or 0 where the system cannot tell.
std::uintptr_t WatchDesktopSize(SDL_Window* window);
/// The new size of the desktop `desktop`, when `event` says that it changed.
std::optional<Int2> DesktopResized(const SDL_Event& event, std::uintptr_t desktop);

}  // namespace veltora
