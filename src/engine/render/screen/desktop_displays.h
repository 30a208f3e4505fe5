#pragma once

#include "engine/render/screen/screen.h"

struct SDL_Window;

namespace veltora {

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
