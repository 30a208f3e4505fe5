#pragma once

#include "engine/physics/character_controller.h"
#include "engine/render/components/camera.h"
#include "kit/values/ranges.h"
#include "viewer/cameras/touch_camera.h"

namespace veltora {

/// Walks a person through a scene at floor level. It sits on the body, which has a character controller and a
/// transform gesture and only turns about the vertical; `cameraWalker` is a child that only pitches.
/// One finger is a stick: its offset from where it landed turns the body and walks it on; three fingers side-step;
/// two fingers or the right button look around. Gravity pulls the body down, and it pushes loose bodies it runs into.
class CameraTouchWalker final : public TouchCamera {
 public:
  bool autoCamSpeed = true;
  Vec2 panRotateSpeed{180, 120};  ///< Degrees of yaw and pitch for a drag across the whole screen.
  float velocityPanFactor = 0.9f;
  Vec2 panMoveSpeed{10, 30};  ///< Degrees a second of turn, and units a second of walk, for a whole screen of offset.
  float sideMoveSpeed = 5;
  RangeFloat verticalLimit{-85, 85};
  RangeFloat verticalMovingLimit{-30, 30};  ///< The pitch that walking eases back into.
  float rotationDampedFactor = 0.15f;
  Ref<Camera> cameraWalker;
  float gravity = -9.81f;
  float pushPower = 2;

  /// Places the body on the ground below `target` (or at it), facing the way it faces. A walker that was never
  /// enabled is left alone unless `force` is set.
  void SpawnAtPosition(const Ref<SceneObject>& target, bool lookAtForward = true, bool raycastGround = true,
                       bool force = false);
  void setStartPositionToCurrentPosition();
  void setStartPosition(const Ref<SceneObject>& target, bool lookAtForward);
  /// Does nothing before the component was first enabled.
  void RestoreStartPosition();
  void SetGravity(float value) { gravity = value; }
  void SetPanMoveSpeedX(float value) { panMoveSpeed.x = value; }
  void SetPanMoveSpeedY(float value) { panMoveSpeed.y = value; }
  bool IsGrounded() const;
  /// Looks around as for a drag by this share of the screen.
  void UpdateRotation(Vec2 deltaPan);

  static void Describe(TypeBuilder<CameraTouchWalker>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void OnGestureStarted() override;
  void OnGestureStep() override;
  void OnGestureCompleted() override;

  void Initialise();
  Ref<CharacterController> FindController();
  void Walk(bool sideways);
  void EasePitch();
  void Fall();
  void Push(const ControllerHit& hit);
  void Move(Vec3 motion);
  float CameraPitch() const;
  void SetCameraPitch(float degrees);

  Ref<CharacterController> controller_;
  Vec2 panDragVector_, currentPanSpeed_;
  Vec3 gravityVector_, startPosition_;
  Vec2 startRotation_;  ///< The camera's pitch, and the body's yaw.
  float gravitySpeed_ = 0;
  int touchNumber_ = 0;
  bool isRightClick_ = false;
  bool isInit_ = false;
  bool isStartPositionInit_ = false;
};

}  // namespace veltora
