#pragma once

#include "engine/render/components/camera.h"

namespace veltora {

/// Margins, in pixels, taken off a camera's pixel rectangle before a point counts as on screen.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  static void Describe(TypeBuilder<RectOffset>& type);
};

/// Where a point of the scene lies on the screen, as the markers of points of interest see it.
struct ScreenPoint {
  /// Pixels from the lower left corner; for a point at or behind the camera, the raw viewport pair.
  Vec2 position{0};
  float depth = 0;
  bool onScreen = false;
};

/// Projects through the camera's viewport onto a screen of `screenSize` pixels, and tests the result against the
/// camera's pixel rectangle less `margins` (left and bottom edges in, right and top edges out). Without a camera the
/// point is at zero and off screen.
ScreenPoint ProjectToScreen(const Camera* camera, Vec3 point, const RectOffset& margins, Vec2 screenSize);

/// `cached` while it lives, is active and sees `layer`; otherwise the first enabled camera, by depth, that sees the
/// layer and passes `accept`, which is stored in `cached`. None when there is no such camera.
Ref<Camera> CameraSeeingLayer(Ref<Camera>& cached, int layer, const std::function<bool(const Camera&)>& accept = {});

/// Whether a physics ray from the camera to the point meets a collider of `layerMask` on the way.
bool IsHiddenFrom(const Camera& camera, Vec3 point, std::uint32_t layerMask);

/// Whether the screen point lies inside the object's rectangle, seen through `camera` (none for an overlay canvas).
bool RectangleContainsScreenPoint(const SceneObject& object, Vec2 point, const Ref<Camera>& camera);

}  // namespace veltora
