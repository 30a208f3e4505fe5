#pragma once

#include <cstdint>
#include <optional>

union SDL_Event;

// What the window system itself reported, where SDL passes its events on as they came.
namespace veltora {

/// One of the window system's own events.
struct SystemEvent {
  std::uint8_t pressed = 0;  ///< The left, middle or right button that went down, in SDL's numbering; else 0.
  int x = 0, y = 0;          ///< Where, in the window's points.
};

/// Asks SDL to pass on the window system's own events from now on, if it does not already.
void ReceiveSystemEvents();

/// Nothing when the event is none of the window system's own, or comes from a system whose events are not read here.
std::optional<SystemEvent> ReadSystemEvent(const SDL_Event& event);

}  // namespace veltora
