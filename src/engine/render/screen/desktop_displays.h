#pragma once

#include <optional>

#include "engine/render/screen/screen.h"

struct SDL_Window;

namespace veltora {

/// Sets the window to `size` points, or less where that and the frame that a window manager adds around it would not
/// fit in the usable area of the display that it is on, and moves it so that the whole of it lies there: centred when
/// asked, else as near as it can be to where it is. Once the desktop has changed size, `desktop` gives its new size,
/// which bounds that area too.
void FitWindowOnDisplay(SDL_Window* window, Int2 size, bool centred, std::optional<Int2> desktop = std::nullopt);

/// `PixelsPerDisplayPoint` of a shown window, as SDL measures it.
float PixelsPerDisplayPoint(SDL_Window* window);

/// The monitors of a desktop, as seen from one window, which must outlive this.
class DesktopDisplays final : public Displays {
 public:
  explicit DesktopDisplays(SDL_Window* window) : window_(window) {}

  std::vector<DisplayInfo> Connected() const override;
  std::vector<Resolution> Resolutions() const override;
  Resolution CurrentResolution() const override;
  void SetMode(Resolution resolution, bool fullscreen) override;
  bool IsFullscreen() const override;
  void MoveToDisplay(int index) override;
  void KeepAwake(bool awake) override;

 private:
  int ActiveDisplay() const;

  SDL_Window* window_;
};

}  // namespace veltora
