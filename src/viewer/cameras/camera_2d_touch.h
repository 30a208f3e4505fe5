#pragma once

#include "engine/core/geometry.h"
#include "kit/values/ranges.h"
#include "viewer/cameras/touch_camera.h"

namespace veltora {

/// Pans, zooms and twists an orthographic camera that looks along z at a plan or a map. When let go it glides on, or
/// springs back into an area round the place where it began.
class Camera2dTouch final : public TouchCamera {
 public:
  bool enableRotate = true;  ///< Read when enabled.
  int minTouchNumber = 2;    ///< Fingers needed to pan. The right mouse button always pans.
  RangeFloat orthographicSizeRange{1, 10};
  float velocityPanFactor = 0.9f;  ///< What is left of the inertia after each frame.
  bool allowMouseWheel = true;
  float mouseWheelSpeed = 1;
  bool invertMouseWheel = false;
  bool clampedPosition = true;
  Vec2 clampedExtend{10, 10};             ///< The size of the area; read once.
  float bouncePositionElasticity = 0.1f;  ///< Seconds.

  /// The scene follows a finger that moves by this share of the screen.
  void UpdatePosition(Vec2 deltaNormalizedScreenPosition);
  void UpdateRotation(float deltaRotation);
  /// Multiplies the size of the view. `zoomPoint` stays in place; it is measured from the middle, in -0.5..0.5.
  void UpdateZoom(float deltaZoom, Vec2 zoomPoint);
  void ProcessMouseWheel(float wheel, Vec2 pos, Vec2 screenSize);

  static void Describe(TypeBuilder<Camera2dTouch>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void OnGestureStep() override;
  void OnWheel(float wheel, Vec2 position) override;
  Vec2 ViewSize() const;
  /// How far the view lies outside the area, per axis; an axis that is as good as inside loses its spring speed.
  Vec3 ClampOffset();
  /// False when the view is inside the area.
  bool SpringBack();

  std::optional<Rect> clampedLocalRect_;
  Vec3 velocity_, previousPosition_, bounceVelocity_;
  bool rotates_ = false;
};

}  // namespace veltora
