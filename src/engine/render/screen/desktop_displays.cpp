#include "engine/render/screen/desktop_displays.h"

#include <SDL.h>

#include <string_view>

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/render/screen/window.h"

namespace veltora {
namespace {

Resolution ToResolution(const SDL_DisplayMode& mode) {
  return {mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60};
}

/// The size of the smallest rectangle from the origin that holds every display, as SDL measured them.
Int2 DisplaysExtent() {
  Int2 extent(0);
  for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(index, &bounds) == 0) {
      extent = glm::max(extent, Int2(bounds.x + bounds.w, bounds.y + bounds.h));
    }
  }
  return extent;
}

/// Under Wayland a display counts its size, and its dots per inch, in points, and the full screen of a window measures
/// the pixels of the mode that it is drawn at, however many points they are shown over: the display's size in points
/// then, where the window is a full screen there.
std::optional<Int2> WaylandFullScreenDisplay(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_DisplayMode desktop{};
  if (!driver || std::string_view(driver) != "wayland" || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0 ||
      SDL_GetDesktopDisplayMode(std::max(SDL_GetWindowDisplayIndex(window), 0), &desktop) != 0) {
    return std::nullopt;
  }
  return Int2(desktop.w, desktop.h);
}

/// The pixels along a point of a window that is not a full screen: those of its display's own mode, the first and
/// largest, under Wayland while it is one.
float WindowedPixelsPerPoint(SDL_Window* window) {
  SDL_DisplayMode native{};
  if (const std::optional<Int2> display = WaylandFullScreenDisplay(window)) {
    if (SDL_GetDisplayMode(std::max(SDL_GetWindowDisplayIndex(window), 0), 0, &native) != 0) return 1;
    return PixelsPerDisplayPoint(Int2(native.w, native.h), *display);
  }
  return PixelsPerDisplayPoint(window);
}

}  // namespace

float PixelsPerDisplayPoint(SDL_Window* window) {
  Int2 drawable, points;
  SDL_GL_GetDrawableSize(window, &drawable.x, &drawable.y);
  SDL_GetWindowSize(window, &points.x, &points.y);
  return PixelsPerDisplayPoint(drawable, points, WaylandFullScreenDisplay(window));
}

void FitWindowOnDisplay(SDL_Window* window, Int2 size, bool centred, std::optional<Int2> desktop) {
  size = glm::max(size, Int2(1));
  SDL_Rect usable{};
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  const bool measured = SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0;
  if (!measured && !desktop) return SDL_SetWindowSize(window, size.x, size.y);
  Int2 areaLow(usable.x, usable.y), areaHigh = areaLow + Int2(usable.w, usable.h);
  if (desktop) {
    const Int2 whole = glm::max(*desktop, Int2(1));
    // SDL measures the displays of X11 once, when it starts: where they no longer make up the desktop, the window
    // takes the whole of it, panels or not, rather than what the displays measured then.
    if (!measured || DisplaysExtent() != whole) areaLow = Int2(0), areaHigh = whole;
    areaLow = glm::max(areaLow, Int2(0));
    areaHigh = glm::min(areaHigh, whole);
    if (glm::any(glm::lessThanEqual(areaHigh, areaLow))) areaLow = Int2(0), areaHigh = whole;
  }
  // Without a window manager, or before it has framed the window, there is no frame.
  Int2 before(0), after(0);
  if (SDL_GetWindowBordersSize(window, &before.y, &before.x, &after.y, &after.x) != 0) before = after = Int2(0);
  const Int2 low = areaLow + before;
  const Int2 room = glm::max(areaHigh - areaLow - before - after, Int2(1));
  size = glm::min(size, room);
  Int2 corner;
  SDL_GetWindowPosition(window, &corner.x, &corner.y);
  corner = centred ? low + (room - size) / 2 : glm::clamp(corner, low, low + room - size);
  SDL_SetWindowSize(window, size.x, size.y);
  SDL_SetWindowPosition(window, corner.x, corner.y);
}

int DesktopDisplays::ActiveDisplay() const { return std::max(SDL_GetWindowDisplayIndex(window_), 0); }

std::vector<DisplayInfo> DesktopDisplays::Connected() const {
  std::vector<DisplayInfo> displays;
  for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(index, &mode);
    const bool active = index == ActiveDisplay();
    displays.push_back({active, {mode.w, mode.h}, active ? Slot<Screen>().Size() : Int2(mode.w, mode.h)});
  }
  return displays;
}

std::vector<Resolution> DesktopDisplays::Resolutions() const {
  std::vector<Resolution> resolutions;
  for (int index = SDL_GetNumDisplayModes(ActiveDisplay()) - 1; index >= 0; --index) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(ActiveDisplay(), index, &mode) != 0) continue;
    if (std::ranges::count(resolutions, ToResolution(mode)) == 0) resolutions.push_back(ToResolution(mode));
  }
  return resolutions;
}

Resolution DesktopDisplays::CurrentResolution() const {
  SDL_DisplayMode mode{};
  return SDL_GetCurrentDisplayMode(ActiveDisplay(), &mode) == 0 ? ToResolution(mode) : Displays::CurrentResolution();
}

void DesktopDisplays::SetMode(Resolution resolution, bool fullscreen) {
  // A mode counts pixels, and a window is sized in points, which on a dense display hold more than one.
  const float pixelsPerPoint = WindowedPixelsPerPoint(window_);
  SDL_SetWindowFullscreen(window_, 0);
  // A float rounds the largest sizes up past what an int holds; a double holds every one of them.
  const glm::dvec2 asked = glm::max(glm::dvec2(resolution.width, resolution.height), glm::dvec2(1));
  const Int2 points(glm::clamp(glm::round(asked / static_cast<double>(pixelsPerPoint)), glm::dvec2(1), asked));
  // A window larger than its screen shows only part of the interface, and no more of it once it leaves the full
  // screen, such as a mode of a larger monitor or one that the monitor has since left.
  const Window* shown = FindSlot<Window>();
  FitWindowOnDisplay(window_, points, false, shown ? shown->DesktopSize() : std::nullopt);
  if (!fullscreen) return;
  const SDL_DisplayMode mode{SDL_PIXELFORMAT_UNKNOWN, resolution.width, resolution.height, resolution.refreshRate};
  SDL_SetWindowDisplayMode(window_, &mode);
  if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0) return;
  if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    LogWarning("Cannot fill the screen: {}", SDL_GetError());
  }
}

bool DesktopDisplays::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void DesktopDisplays::MoveToDisplay(int index) {
  if (index < 0 || index >= SDL_GetNumVideoDisplays() || index == ActiveDisplay()) return;
  const Uint32 fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int centred = SDL_WINDOWPOS_CENTERED_DISPLAY(index);
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowPosition(window_, centred, centred);
  SDL_SetWindowFullscreen(window_, fullscreen);
}

void DesktopDisplays::KeepAwake(bool awake) { awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); }

}  // namespace veltora
