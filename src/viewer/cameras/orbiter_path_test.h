#pragma once

#include "kit/values/ranges.h"
#include "viewer/cameras/touch_camera.h"

namespace veltora {

/// Per-axis scales. One made from a vector has unit length; authored components are used as they stand.
struct NomalizedVector3 {
  float x = 0, y = 0, z = 0;

  NomalizedVector3() = default;
  NomalizedVector3(Vec3 vector) : x(Normalized(vector).x), y(Normalized(vector).y), z(Normalized(vector).z) {}
  Vec3 ToVector() const { return {x, y, z}; }

  static void Describe(TypeBuilder<NomalizedVector3>& type);
};

/// The near and the far shell between which an orbiting camera stays. Angles are in half-turns.
struct OrbiterLimitShape {
  NomalizedVector3 sizeMin = Vec3(1);
  NomalizedVector3 sizeMax = Vec3(1);
  RangeFloat horizontalLimit{-1, 1};
  RangeFloat verticalLimit{-0.495f, 0.495f};
  RangeFloat distanceLimit{1, 10};

  static void Describe(TypeBuilder<OrbiterLimitShape>& type);
};

/// Keeps the camera of its object on a shell round a target, looking at it. A drag orbits, a pinch or the wheel
/// changes the distance, and a two-finger or right-button drag moves the target.
class OrbiterPathTest final : public TouchCamera {
 public:
  enum class ProjectionPlane { CameraPlane, WorldXZ, CameraForwardWorldUp };

  bool inverseRotateAndMove = false;
  Vec2 panSpeed{1, 1};  ///< Half-turns for a drag across the whole screen.
  bool invertXAxis = true;
  bool invertYAxis = true;
  float velocityPanFactor = 0.9f;  ///< What is left of the inertia after each frame.
  bool allowMouseWheel = true;
  float mouseSpeed = 1;
  bool invertMouseWheel = false;
  Ref<SceneObject> target;
  bool allowCenterMove = true;
  ProjectionPlane moveTargetProjectPlane = ProjectionPlane::CameraPlane;
  bool clampTargetMove = true;
  Vec3 moveTargetExtend{1};
  bool continusXAxis = true;
  OrbiterLimitShape shape;
  Vec3 currentPosition;  ///< The two angles, and the distance from 0 (near shell) to 1.
  bool restorePositionOnEnable = true;
  bool linkOrbiters = false;      ///< Linked orbiters follow the one that was touched last.
  Ref<SceneObject> targetCustom;  ///< For an author to pass to `SetPosition`.

  bool LinkOrbiters() const { return linkOrbiters; }
  void SetLinkOrbiters(bool link) { linkOrbiters = link; }
  void setStartPositionToCurrentPosition() { startPosition_ = currentPosition; }
  void RestoreStartPosition();
  /// Moves the target to `place`, and makes that and the current position where `RestoreStartPosition` returns.
  void SetStart(Vec3 place);
  /// Turns the camera to the side of the target on which `place` lies.
  void SetPosition(const Ref<SceneObject>& place);

  static void Describe(TypeBuilder<OrbiterPathTest>& type);

 private:
  void OnEnabled() override;
  /// A fling cut short ends there: it would carry the view off again once restored.
  void OnDisabled() override { currentPanSpeed_ = {}; }
  void OnFrame() override;
  void OnGestureStarted() override;
  void OnGestureStep() override;
  void OnWheel(float wheel, Vec2 position) override;
  void Orbit(Vec2 drag);
  void MoveTarget(Vec2 drag);
  void Broadcast();

  Vec3 startPosition_;
  std::optional<Vec3> startTargetPosition_;
  Vec2 currentPanSpeed_;
  bool isRightClick_ = false;
};

}  // namespace veltora
