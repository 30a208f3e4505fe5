#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/maths.h"

namespace veltora {

class Camera;
class Painter;
class PictureFingerprint;

/// Something that a camera draws among the scene's renderers.
struct CameraDrawing {
  int queue = 3000;
  int sortingOrder = 0;  ///< Within a queue, lower orders draw first, then the farther `center`.
  Vec3 center;
  /// The painter has the camera's view and projection, and the scene's depth.
  std::function<void(Painter&)> draw;
};

/// How the interface gets onto the screen. The interface layer fills in `Slot<CanvasSource>()`.
struct CanvasSource {
  /// Adds the world and camera canvases that `camera` sees. Called before anything is drawn for that camera, in the
  /// frame and for `Camera::Render` alike, so it may lay out and rebuild; `camera.PixelRect()` is the size drawn at.
  std::function<void(Camera& camera, std::vector<CameraDrawing>& drawings)> collect;
  /// Draws the overlay canvases over the finished screen: after image effects, without multisampling, in pixels.
  std::function<void(Painter&)> drawOverlay;
  /// Brings the overlays up to date and says where on the screen, in pixels from its lower left corner, they now
  /// differ from what they last drew: no area when nowhere. Nothing when a change may also show elsewhere, on a canvas
  /// that a camera draws or in something that a camera draws below an overlay.
  std::function<std::optional<Rect>()> changedOverlayArea;
  /// Adds the canvases' settings that are plain fields, so that a change of them is drawn.
  std::function<void(PictureFingerprint&)> addLook;
  /// Drops what the interface keeps for drawing, so that the next picture builds its meshes and layout anew.
  std::function<void()> forget;
};

}  // namespace veltora
