/*
 * Asks X11 for two kinds of event that SDL passes on only in raw form, and reads them back out of
 * the SDL event stream. Each kind has a watcher, to be called first, that adds an event mask
 * through libX11 and turns on `SDL_SYSWMEVENT`, and a reader that gives `std::nullopt` for events
 * of another kind. In a build of SDL without X11 the watchers report failure and the readers give
 * nothing.
 */
#include "engine/render/screen/window_covering.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace veltora {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): the list of entry points is written once
#define VELTORA_X11_FUNCTIONS(X) X(XGetWindowAttributes) X(XSelectInput)
struct X11Library {
  VELTORA_X11_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

/// SDL has the library open already, when it shows a window on X11.
const X11Library& X11() {
  static const LibraryFunctions<X11Library> x11(
      "Whether the window is covered cannot be told", {"libX11.so.6"},
      [](const SharedLibrary& library, X11Library& functions) { VELTORA_X11_FUNCTIONS(VELTORA_LIBRARY_FIND) });
  return x11.Get();
}
#endif

}  // namespace

bool WatchCovering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before it fills `info`, and the query fails if it is not set.
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  try {
    const X11Library& x11 = X11();
    XWindowAttributes attributes{};
    // `XSelectInput` replaces this client's whole mask on a window, so the present one has to be
    // read first.
    if (x11.XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return false;
    // What SDL asked for stays asked for.
    x11.XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
  } catch (const Error& error) {
    LogInfo("{}", error.what());
    return false;
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
#else
  static_cast<void>(window);
  return false;
#endif
}

std::uintptr_t WatchDesktopSize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  try {
    const X11Library& x11 = X11();
    XWindowAttributes own{}, desktop{};
    // The first query fills `own.root`, the root window that the second one asks about, so their
    // order matters.
    if (x11.XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &own) == 0 ||
        x11.XGetWindowAttributes(info.info.x11.display, own.root, &desktop) == 0) {
      return 0;
    }
    x11.XSelectInput(info.info.x11.display, own.root, desktop.your_event_mask | StructureNotifyMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return own.root;
  } catch (const Error& error) {
    LogInfo("{}", error.what());
    return 0;
  }
#else
  static_cast<void>(window);
  return 0;
#endif
}

std::optional<Int2> DesktopResized(const SDL_Event& event, std::uintptr_t desktop) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (desktop == 0 || event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  // Other windows report `ConfigureNotify` too when they move or change size, so the window is
  // compared as well.
  if (x.type != ConfigureNotify || x.xconfigure.window != desktop) return std::nullopt;
  return Int2(x.xconfigure.width, x.xconfigure.height);
#else
  static_cast<void>(event);
  static_cast<void>(desktop);
  return std::nullopt;
#endif
}

std::optional<bool> Covering(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != VisibilityNotify) return std::nullopt;
  // A window covered in part gives false, like one in full view; only events of other kinds give
  // no value.
  return x.xvisibility.state == VisibilityFullyObscured;
#else
  static_cast<void>(event);
  return std::nullopt;
#endif
}

}  // namespace veltora
