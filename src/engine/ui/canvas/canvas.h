#pragma once

#include "engine/render/components/camera.h"
#include "engine/ui/canvas/rectangle.h"

namespace veltora {

class CanvasBatches;

/// The root of an interface. An overlay canvas covers the screen, and its world space is screen pixels. A camera
/// canvas fills its camera's view, or its target texture. A world canvas stands in the scene like any object.
class Canvas final : public RectanglePart {
 public:
  enum class Mode { Overlay, Camera, World };

  Mode mode = Mode::Overlay;
  Ref<Camera> camera;  ///< A camera canvas without one is an overlay. A world canvas takes pointers through it.
  float planeDistance = 1;
  int sortingOrder = 0;
  bool overrideSorting = false;  ///< For a nested canvas: it draws by its own order, outside the masks above it.

  /// Those that draw on their own, lowest order first.
  static std::vector<Ref<Canvas>> AllSorted();
  /// Gives every root canvas the size and place that its screen or camera calls for.
  static void FitAll();

  /// The topmost canvas above it, which decides the mode and the scale.
  Canvas& Root();
  bool DrawsOnItsOwn() { return overrideSorting || &Root() == this; }
  Mode ActualMode();
  /// None for an overlay.
  Ref<Camera> ViewingCamera();
  /// Pixels per unit.
  float ScaleFactor() { return Root().scaleFactor_; }

  Vec2 WorldToScreen(Vec3 point);
  Ray ScreenPointToRay(Vec2 point);

  /// For drawing.
  void Fit();
  CanvasBatches& Batches();

  static void Describe(TypeBuilder<Canvas>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  float scaleFactor_ = 1;
  std::shared_ptr<CanvasBatches> batches_;
};

/// Decides how many pixels a unit of its root canvas takes.
class CanvasScaler final : public Component {
 public:
  enum class Mode { Constant, ScreenSize };
  /// How a screen of another shape than `referenceSize` is dealt with.
  enum class Fit { Match, Expand, Shrink };

  Mode mode = Mode::Constant;
  float scaleFactor = 1;  ///< Applies in both modes.
  Vec2 referenceSize{1280, 720};
  Fit fit = Fit::Expand;
  float match = 0;  ///< 0 follows the width, 1 the height.
  /// The fewest pixels that a unit takes in `ScreenSize` mode, before `scaleFactor`, so that text stays legible on a
  /// small screen: there the canvas grows beyond `referenceSize` instead, and its layouts reflow.
  float smallestScale = 0;
  bool turnsWithScreen = true;  ///< On a screen that is turned the other way, the reference is turned too.

  float ScaleFor(Vec2 pixels) const;

  static void Describe(TypeBuilder<CanvasScaler>& type);
};

/// Where a screen point's ray meets the plane of `object`, in its local space. `camera` is none for an overlay.
std::optional<Vec2> ScreenPointToLocal(const SceneObject& object, Vec2 point, const Ref<Camera>& camera);

}  // namespace veltora
