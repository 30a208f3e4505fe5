#pragma once

#include "engine/core/geometry.h"
#include "kit/values/ranges.h"
#include "viewer/cameras/touch_camera.h"

namespace veltora {

/// Flies over the ground: the colliders of `groundLayer`, or else the level plane at height 0. One finger drags the
/// ground, two look around or pinch and twist about the point under them, the right button orbits that point, and the
/// wheel approaches it. It moves through the character controller of its object, so colliders stop it; without one
/// nothing does.
class CameraFlyTouch final : public TouchCamera {
 public:
  bool allow2fingerPan = true;            ///< Two fingers that move together look around.
  bool autoCamSpeed = true;               ///< `panRotateSpeed` follows the field of view.
  Vec2 panRotateSpeed{180, 120};          ///< Degrees for a drag across the whole screen.
  Vec2 panRotateNormalizedSpeed{30, 20};  ///< Degrees a second.
  RangeFloat verticalLimit{-85, 85};
  float velocityPanFactor = 0.9f;     ///< What is left of the inertia after each frame.
  std::int64_t groundLayer = 0;       ///< The layers that the ground ray hits.
  Ref<SceneObject> spawnPointPrefab;  ///< Marks the ground point during a gesture; a sphere when unset.
  bool allowMouseWheel = true;
  float mouseWheelSpeed = 1;
  bool invertMouseWheel = false;

  bool Allow2fingerPan() const { return allow2fingerPan; }
  void SetAllow2fingerPan(bool allow) { allow2fingerPan = allow; }
  bool AutoCamSpeed() const { return autoCamSpeed; }
  void SetAutoCamSpeed(bool automatic) { autoCamSpeed = automatic; }

  void setStartPositionToCurrentPosition();
  /// Does nothing before the component was first enabled.
  void RestoreStartPosition();
  /// Looks around as for a drag by this share of the screen.
  void UpdateRotation(Vec2 deltaPan);
  /// Orbits the ground point in the middle of the view for one frame, at a yaw and a pitch in degrees a second.
  void PanAndRotate(Vec2 speed);
  void PanOnly(float speed) { PanAndRotate({0, speed}); }
  void RotateOnly(float speed) { PanAndRotate({speed, 0}); }
  void PanAndRotateNormalized(Vec2 axis) { PanAndRotate(axis * panRotateNormalizedSpeed); }

  static void Describe(TypeBuilder<CameraFlyTouch>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void OnGestureStarted() override;
  void OnGestureStep() override;
  void OnGestureCompleted() override;
  void OnWheel(float wheel, Vec2 position) override;

  struct Ground {
    Vec3 point;
    Vec3 normal{0, 1, 0};
  };
  Ground GroundUnder(Vec2 viewportPoint) const;
  void Move(Vec3 offset);
  void Anchor();
  void Pan();
  void Orbit(Vec3 pivot, Vec2 angles);
  void TwistAndPinch();
  /// 1 when the first two fingers move the same way, -1 when they move opposite ways.
  float FingerAgreement() const;

  Ref<SceneObject> marker_;
  Vec3 startPoint_, velocity_, previousPosition_, startPosition_;
  Vec3 startNormal_{0, 1, 0};
  Quat startRotation_;
  Vec2 currentRotatePanSpeed_;
  int touchNumber_ = 0;
  bool wasRightClicked_ = false;
  bool isInit_ = false;
};

}  // namespace veltora
