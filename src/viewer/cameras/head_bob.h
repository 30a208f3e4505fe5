#pragma once

#include "engine/playback/audio_clip.h"
#include "engine/scene/component.h"

namespace veltora {

/// Bobs `head` up, down and sideways as its object walks, dips and tilts it when the object lands, and plays a
/// footstep at each stride. It follows the object's own motion, whatever moves it.
class FirstPersonHeadBobMod final : public Component {
 public:
  Ref<SceneObject> head;
  float headBobFrequency = 1.5f;
  float headBobHeight = 0.3f;
  float headBobSwayAngle = 0.5f;  ///< Degrees.
  float headBobSideMovement = 0.05f;
  float bobHeightSpeedMultiplier = 0.3f;
  float bobStrideSpeedLengthen = 0.3f;
  float jumpLandMove = 3;
  float jumpLandTilt = 60;  ///< Degrees.
  /// The first is never played twice in a row; one alone, or none, stays silent.
  std::vector<Ref<AudioClip>> footstepSounds;

  static void Describe(TypeBuilder<FirstPersonHeadBobMod>& type);

 private:
  void OnPhysicsStep() override;
  void Begin();

  Vec3 restPosition_, prevPosition_, prevVelocity_;
  float springPos_ = 0, springVelocity_ = 0, headBobCycle_ = 0, headBobFade_ = 0, nextStepTime_ = 0.5f;
  bool begun_ = false;
};

}  // namespace veltora
