#include "engine/render/screen/window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL.h>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/picture_changes.h"
#include "engine/core/slots.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/screen/desktop_displays.h"
#include "engine/render/screen/window_covering.h"
#include "engine/scene/application.h"
#include "engine/system/stop_signals.h"

namespace veltora {
namespace {

/// Initialises a display, which loads the graphics driver and leaves it loaded. A hidden window's context is made on
/// the first device that initialises, which SDL's offscreen driver looks for in the same way and then finds ready;
/// for a shown window a display that needs no window loads the same driver. Whatever fails leaves the window to do
/// it itself.
void LoadDriver(bool hidden) {
  void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) return;
  // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): functions looked up by name
  const auto find = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(library, "eglGetProcAddress"));
  const auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(library, "eglInitialize"));
  const auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(dlsym(library, "eglTerminate"));
  const auto platformDisplay =
      find ? reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(find("eglGetPlatformDisplayEXT")) : nullptr;
  const auto queryDevices = find ? reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(find("eglQueryDevicesEXT")) : nullptr;
  // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
  if (!initialize || !terminate || !platformDisplay) return;
  EGLint major = 0, minor = 0;
  std::array<EGLDeviceEXT, 16> devices{};
  EGLint deviceCount = 0;
  if (hidden && queryDevices && queryDevices(std::ssize(devices), devices.data(), &deviceCount) == EGL_TRUE) {
    for (EGLint i = 0; i < std::min<EGLint>(deviceCount, std::ssize(devices)); ++i) {
      const EGLDisplay display = platformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
      if (display == EGL_NO_DISPLAY) continue;
      if (initialize(display, &major, &minor) == EGL_TRUE) return;
      terminate(display);
    }
  }
  const EGLDisplay display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display != EGL_NO_DISPLAY) initialize(display, &major, &minor);
}

/// Where the driver keeps that cache, by the rules of the one this program is drawn with most.
std::filesystem::path DriverCacheFolder() {
  for (const char* variable : {"MESA_SHADER_CACHE_DIR", "XDG_CACHE_HOME"}) {
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  const passwd* user = getpwuid(getuid());
  if (user && user->pw_dir) return std::filesystem::path(user->pw_dir) / ".cache";
  const char* home = std::getenv("HOME");
  return home && *home ? std::filesystem::path(home) / ".cache" : std::filesystem::path();
}

}  // namespace

void KeepDriverCacheOffAFullDisk(
    const std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)>& roomLeft) {
  if (std::getenv("MESA_SHADER_CACHE_DISABLE")) return;
  const std::filesystem::path folder = DriverCacheFolder();
  if (folder.empty()) return;
  const std::optional<std::uintmax_t> room = roomLeft(folder);
  if (!room || *room >= kDriverCacheRoom) return;
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  LogWarning("The disk of {} is nearly full, so compiled shaders are not kept there in this run", folder.string());
}

std::optional<std::uintmax_t> RoomLeftAt(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::path at = std::filesystem::absolute(folder, error); !at.empty(); at = at.parent_path()) {
    const std::filesystem::space_info space = std::filesystem::space(at, error);
    if (!error) return space.available;
    if (at == at.parent_path()) break;
  }
  return std::nullopt;
}

Window::~Window() {
  if (driverLoading_.joinable()) driverLoading_.join();
  Close();
}

void Window::LoadDriverInBackground(bool hidden) {
  if (!context_ && !driverLoading_.joinable()) driverLoading_ = std::thread(LoadDriver, hidden);
}

void Window::Open(const std::string& title, WindowSize size) {
  if (context_) throw Error("The window must be opened before anything is drawn");
  Create(title, true, size);
  shown_ = true;
  // Below this an interface cannot both keep its text legible and find room for its panels; a screen that is smaller
  // still can have its window filled.
  SDL_Rect usable{};
  const bool measured = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  const Int2 smallest = measured ? glm::min(kSmallestWindow, Int2(usable.w, usable.h)) : kSmallestWindow;
  SDL_SetWindowMinimumSize(window_, smallest.x, smallest.y);
  SDL_GL_SetSwapInterval(1);
  WatchCovering(window_);
  desktop_ = WatchDesktopSize(window_);
  Slot<Screen>().SetPlatform(std::make_shared<DesktopDisplays>(window_));
  MeasureScreen();
}

void Window::RequireContext() {
  if (context_) return;
  // A driver that could not make one does not make one in the next frame either.
  if (!failure_.empty()) throw Error("{}", failure_);
  Create("", false);
}

void Window::Create(const std::string& title, bool shown, WindowSize sizing) {
  if (driverLoading_.joinable()) driverLoading_.join();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A full screen would otherwise give way to any window that takes the focus, a notification or a chat as much as
  // another program clicked: the customer's view would go with it, and a film left playing unseen would end and close.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (shown) {
    // Left to itself, SDL would fall back to a driver that shows nothing.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
  } else {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  }
  videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!videoStarted_) Fail("No display was found; use --headless to run without one");

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) {
    SDL_GL_SetAttribute(channel, 8);
  }
  const Uint32 flags = shown ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : SDL_WINDOW_HIDDEN;
  const Placement place = shown ? Place(Slot<Screen>().Size(), sizing) : Placement{Int2(0), Int2(1)};
  window_ = SDL_CreateWindow(title.c_str(), place.corner.x, place.corner.y, place.size.x, place.size.y,
                             flags | SDL_WINDOW_OPENGL);
  // A window manager adds its frame around the window; the whole of it must fit in the usable area too. Most tell
  // how large the frame is only once they have shown the window.
  fitFrame_ = window_ && shown && sizing == WindowSize::FitScreen;
  if (fitFrame_) FitWindowOnDisplay(window_, place.size, true);
  SDL_GLContext context = window_ ? SDL_GL_CreateContext(window_) : nullptr;
  if (!context) Fail("Cannot draw: no OpenGL ES 3.0 context is available");
  context_ = std::shared_ptr<void>(context, SDL_GL_DeleteContext);
  failure_.clear();
  glDisable(GL_DITHER);
}

Window::Placement Window::Place(Int2 size, WindowSize sizing) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 1 || usable.h < 1) {
    return {Int2(SDL_WINDOWPOS_CENTERED), size};
  }
  const Int2 room(usable.w, usable.h);
  if (sizing == WindowSize::FitScreen) {
    // A screen held upright gets an upright window, rather than a strip across its middle.
    if ((room.x < room.y) != (size.x < size.y)) std::swap(size.x, size.y);
    size = glm::min(size, room);
  }
  return {Int2(usable.x, usable.y) + glm::max(room - size, Int2(0)) / 2, size};
}

void Window::Fail(const std::string& what) {
  failure_ = fmt::format("{} ({})", what, SDL_GetError());
  Close();
  throw Error("{}", failure_);
}

void Window::Close() {
  if (Screen* screen = shown_ ? FindSlot<Screen>() : nullptr) screen->SetPlatform(std::make_shared<Displays>());
  context_.reset();
  if (window_) SDL_DestroyWindow(std::exchange(window_, nullptr));
  desktop_ = 0;
  desktopSize_.reset();
  if (std::exchange(videoStarted_, false)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::PumpEvents() {
  if (!shown_) return;
  for (SDL_Event event; SDL_PollEvent(&event);) {
    Handle(event);
    if (onEvent) onEvent(event);
  }
}

void Window::Handle(const SDL_Event& event) {
  if (event.type == SDL_QUIT && App().MayClose()) closeRequested_ = true;
  if (event.type == SDL_DISPLAYEVENT) Slot<Screen>().displaysChanged.Raise();
  if (const std::optional<bool> covered = Covering(event)) NoteCovered(*covered);
  if (const std::optional<Int2> desktop = DesktopResized(event, desktop_)) NoteDesktopResized(*desktop);
  if (event.type != SDL_WINDOWEVENT) return;
  minimized_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
  const int change = event.window.event;
  if (change == SDL_WINDOWEVENT_SHOWN && std::exchange(fitFrame_, false)) {
    Int2 points;
    SDL_GetWindowSize(window_, &points.x, &points.y);
    FitWindowOnDisplay(window_, points, true);
  }
  if (change == SDL_WINDOWEVENT_SIZE_CHANGED || change == SDL_WINDOWEVENT_DISPLAY_CHANGED) MeasureScreen();
  // The system may have lost what the window showed.
  if (change == SDL_WINDOWEVENT_EXPOSED || change == SDL_WINDOWEVENT_SHOWN || change == SDL_WINDOWEVENT_RESTORED ||
      change == SDL_WINDOWEVENT_MAXIMIZED) {
    MarkPictureChanged();
  }
}

void Window::NoteCovered(bool covered) {
  if (std::exchange(covered_, covered) && !covered) MarkPictureChanged();
}

void Window::NoteDesktopResized(Int2 size) {
  desktopSize_ = size;
  if (!window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
  Int2 points;
  SDL_GetWindowSize(window_, &points.x, &points.y);
  FitWindowOnDisplay(window_, points, false, size);
}

void Window::WaitForEvent(std::chrono::steady_clock::time_point until) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  if (left.count() <= 0) return;
  if (!shown_) return std::this_thread::sleep_until(until);
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::int64_t>(left.count(), 1000)));
}

void Window::MeasureScreen() {
  Int2 pixels, points;
  SDL_GL_GetDrawableSize(window_, &pixels.x, &pixels.y);
  SDL_GetWindowSize(window_, &points.x, &points.y);
  scale_ = {glm::max(points, Int2(1)), glm::max(pixels, Int2(1))};
  float density = 0;
  SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &density, nullptr, nullptr);
  Slot<Screen>().SetDotsPerInch(DrawnDotsPerInch(density, PixelsPerDisplayPoint(window_)));
  Slot<Screen>().SetSize(pixels);
}

float PixelsPerDisplayPoint(Int2 drawable, Int2 points, std::optional<Int2> shownOver) {
  const int across = shownOver ? shownOver->x : points.x;
  if (drawable.x < 1 || across < 1) return 1;
  return static_cast<float>(drawable.x) / static_cast<float>(across);
}

float DrawnDotsPerInch(float reported, float pixelsPerPoint) {
  if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0) pixelsPerPoint = 1;
  const float density = reported * pixelsPerPoint;
  return std::isfinite(density) && density >= 50 && density <= 800 ? density : 96 * pixelsPerPoint;
}

Vec2 WindowScale::ToScreen(Vec2 windowPosition) const {
  const Vec2 pixel = (windowPosition + 0.5f) * PixelsPerPoint();
  return {pixel.x, static_cast<float>(pixels.y) - pixel.y};
}

Vec2 WindowScale::ToWindow(Vec2 screenPosition) const {
  return Vec2(screenPosition.x, static_cast<float>(pixels.y) - screenPosition.y) / PixelsPerPoint();
}

void Window::Present(const RenderTexture& frame) {
  if (!shown_) return glFinish();
  frame.BindForReading();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, frame.Width(), frame.Height(), 0, 0, frame.Width(), frame.Height(), GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  SDL_GL_SwapWindow(window_);
}

void Window::ShowFailure(const std::string& title, const std::string& reason) {
  // The box holds the main thread till it is read, which a system shutting down will not wait for.
  const EndOnStopSignal ending;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), reason.c_str(), nullptr) != 0) {
    LogInfo("The reason could not be shown in a window ({})", SDL_GetError());
  }
}

}  // namespace veltora
