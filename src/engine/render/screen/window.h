#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/maths.h"

union SDL_Event;
struct SDL_Window;

namespace veltora {

class RenderTexture;

enum class WindowSize {
  AsGiven,    ///< The screen's size as it was set, even where the display has no room for it.
  FitScreen,  ///< At most that size, turned to the display's shape and shrunk to lie inside its usable area.
};

/// A window's size in points, in which its events give positions, and in the pixels that it draws: on a dense
/// display these are more.
struct WindowScale {
  Int2 points{1};
  Int2 pixels{1};

  Vec2 PixelsPerPoint() const { return Vec2(pixels) / Vec2(glm::max(points, Int2(1))); }
  /// The middle of the pixels under an event's position, in whole points from the upper left corner, in pixels from
  /// the lower left corner: so the window's top row lies on the screen too.
  Vec2 ToScreen(Vec2 windowPosition) const;
  /// Back to points from the upper left corner, for a place on the screen such as the corner of a rectangle.
  Vec2 ToWindow(Vec2 screenPosition) const;
};

/// How many of the pixels that a window draws lie along one point of its display: its drawable over its size in
/// points, or over `shownOver`, the size in points of the display that a full screen covers, for a system that gives
/// such a window the size of the mode that it draws at instead, as SDL does under Wayland. 1 where a size is empty.
float PixelsPerDisplayPoint(Int2 drawable, Int2 points, std::optional<Int2> shownOver = std::nullopt);
/// The density of the pixels that a window draws, from the dots per inch of its display as the system gives them,
/// counted along the display's points, with `pixelsPerPoint` drawn along each. Virtual displays and projectors report
/// densities that make no sense; those count as 96 a point.
float DrawnDotsPerInch(float reported, float pixelsPerPoint);

/// The room that the graphics driver's cache of compiled shaders needs on its disk.
inline constexpr std::uintmax_t kDriverCacheRoom = std::uintmax_t{16} << 20;

/// Turns the graphics driver's cache of compiled shaders off for this run where the folder that it would be in has
/// less than `kDriverCacheRoom` left, as `roomLeft` measures it (nothing where it cannot be told): the driver maps that
/// cache's index into memory, and writing there on a full disk ends the process. A cache turned on or off in the
/// environment stays as it is. For the start of the program, before any other thread reads the environment.
void KeepDriverCacheOffAFullDisk(
    const std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)>& roomLeft);
/// The room left on the disk of that folder, or of the nearest one above it that exists.
std::optional<std::uintmax_t> RoomLeftAt(const std::filesystem::path& folder);

/// However small the user makes the window.
inline constexpr Int2 kSmallestWindow{600, 600};

/// The program's window and its graphics context: `Slot<Window>()`. Only the engine and the program use it.
/// When something is drawn before `Open`, a context without a window is made.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Receives every event that `PumpEvents` takes from the system, on the main thread, before the frame.
  std::function<void(const SDL_Event&)> onEvent;

  /// Opens a resizable window of the screen's size, centred in the display's usable area. Throws when there is no
  /// display or no OpenGL ES 3.0.
  void Open(const std::string& title, WindowSize size = WindowSize::AsGiven);
  /// Makes a context that needs no display, unless there is a context already. Throws likewise, and once that has
  /// failed, throws the same at once.
  void RequireContext();
  /// Why no context could be made, once making one has failed; empty before, and while one is there.
  const std::string& Failure() const { return failure_; }
  /// Starts loading the graphics driver on another thread, so that the program's other preparations need not wait
  /// for it. Making the context waits for it to end. For a window that is never shown, the display that its context
  /// is made on is made ready there too.
  void LoadDriverInBackground(bool hidden);
  /// Alive for as long as the context is.
  std::weak_ptr<void> ContextLife() const { return context_; }

  bool IsShown() const { return shown_; }
  bool IsMinimized() const { return minimized_; }
  /// Minimised, or wholly covered by other windows where the system tells: nothing drawn would be seen.
  bool IsOutOfSight() const { return minimized_ || covered_; }
  /// The system says that the window is wholly covered by others, or shows again, at least in part; what it showed
  /// before is lost then.
  void NoteCovered(bool covered);
  /// The system says that the desktop now measures `size`: a window that reaches past it is brought back within it,
  /// shrunk where it must be. A full screen or a maximised window is the window manager's to fit to its monitor.
  void NoteDesktopResized(Int2 size);
  /// The desktop's size, once the system has said that it changed while the window was open.
  std::optional<Int2> DesktopSize() const { return desktopSize_; }
  /// The user or the system has asked the program to end.
  bool CloseRequested() const { return closeRequested_; }

  /// Keeps the screen's size and density up to date and hands the events on.
  void PumpEvents();
  /// Sleeps until then, or until an event arrives for `PumpEvents`.
  void WaitForEvent(std::chrono::steady_clock::time_point until);
  /// Turns a position in a mouse event into screen pixels from the lower left corner.
  Vec2 ToScreen(Vec2 windowPosition) const { return scale_.ToScreen(windowPosition); }
  const WindowScale& Scale() const { return scale_; }
  /// Shows a finished frame. Without a window it only waits for the drawing to end.
  void Present(const RenderTexture& frame);
  /// Tells the user, in a box of the system's that waits for them, why the program stops; a program started from a
  /// menu has nowhere else to say it. Nothing shows where there is no display.
  static void ShowFailure(const std::string& title, const std::string& reason);

 private:
  struct Placement {
    Int2 corner;
    Int2 size;
  };

  /// Centres `size` in the first display's usable area, shrinking it to fit when asked.
  static Placement Place(Int2 size, WindowSize sizing);
  void Create(const std::string& title, bool shown, WindowSize sizing = WindowSize::AsGiven);
  [[noreturn]] void Fail(const std::string& what);
  void Close();
  void Handle(const SDL_Event& event);
  void MeasureScreen();

  SDL_Window* window_ = nullptr;
  std::shared_ptr<void> context_;
  std::thread driverLoading_;
  std::string failure_;
  bool videoStarted_ = false;
  bool shown_ = false;
  bool minimized_ = false;
  bool covered_ = false;
  bool fitFrame_ = false;  ///< Opened to fit the screen, and not shown yet.
  std::uintptr_t desktop_ = 0;
  std::optional<Int2> desktopSize_;
  bool closeRequested_ = false;
  WindowScale scale_;
};

}  // namespace veltora
