#include "engine/input/devices/system_events.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace veltora {

void ReceiveSystemEvents() {
  // Starting the video anew turns them off again.
  if (SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY) != SDL_ENABLE) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

std::optional<SystemEvent> ReadSystemEvent(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return {};
#if defined(SDL_VIDEO_DRIVER_X11)
  const SDL_SysWMmsg& message = *event.syswm.msg;
  if (message.subsystem != SDL_SYSWM_X11) return {};
  const XEvent& raw = message.msg.x11.event;
  SystemEvent read;
  // The system numbers the left, middle and right buttons as SDL does.
  if (raw.type == ButtonPress && raw.xbutton.button >= Button1 && raw.xbutton.button <= Button3) {
    read = {static_cast<std::uint8_t>(raw.xbutton.button), raw.xbutton.x, raw.xbutton.y};
  }
  return read;
#else
  return {};
#endif
}

}  // namespace veltora
