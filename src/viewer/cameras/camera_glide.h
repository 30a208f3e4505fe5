#pragma once

#include "engine/render/components/camera.h"
#include "kit/actions/actions_object.h"

namespace veltora {

/// Turns the direction from the world's origin at a steady rate and blends the distance from it.
Vec3 SwingRoundOrigin(Vec3 from, Vec3 to, float t);

/// Marks its object's camera as one of those among which a scene switches.
class CameraItem final : public Component {
 public:
  /// Of the enabled items whose camera is enabled too, the one that was enabled first.
  static Ref<CameraItem> CurrentActive();

 private:
  void OnEnabled() override;
  void OnDisabled() override;
};

/// Shows a flight from the live camera to another through a spare one. It then goes back to the live camera and runs
/// its actions, which usually switch to the target.
class CameraLerpBehaviour final : public Component {
 public:
  Ref<CameraItem> cameraTarget;  ///< Followed if it moves.
  float lerpTime = 1;
  Ref<Camera> lerpCamera;  ///< Its object is active only during the flight.
  int cameraMask = 0;      ///< The layers shown during the flight.
  std::vector<ActionsObject> actionsWhenDone;

  void DoLerp() { Start(GlideAndAct()); }

  static void Describe(TypeBuilder<CameraLerpBehaviour>& type);

 private:
  Routine GlideAndAct();
  Routine GlideFrom(Ref<Camera> source);
};

}  // namespace veltora
