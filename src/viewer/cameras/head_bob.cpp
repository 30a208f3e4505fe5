#include "viewer/cameras/head_bob.h"

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/type_builder.h"
#include "engine/playback/audio_source.h"

namespace veltora {
namespace {

constexpr float kSpringElastic = 1.1f;
constexpr float kSpringDampen = 0.8f;
constexpr float kSpringVelocityThreshold = 0.05f;
constexpr float kSpringPositionThreshold = 0.05f;
constexpr float kSpringReach = 0.3f;
constexpr float kWalking = 0.1f;
/// How far the head may still bob, and sway, without anyone seeing it: in metres and degrees.
constexpr float kUnseenBob = 1e-4f;
constexpr float kUnseenSway = 1e-2f;

}  // namespace

void FirstPersonHeadBobMod::Describe(TypeBuilder<FirstPersonHeadBobMod>& type) {
  type.Fields(FIELD(head), FIELD(headBobFrequency), FIELD(headBobHeight), FIELD(headBobSwayAngle),
              FIELD(headBobSideMovement), FIELD(bobHeightSpeedMultiplier), FIELD(bobStrideSpeedLengthen),
              FIELD(jumpLandMove), FIELD(jumpLandTilt), FIELD(footstepSounds));
}

void FirstPersonHeadBobMod::Begin() {
  begun_ = true;
  if (!head) LogError("[FirstPersonHeadBobMod] {} has no head to bob", Name());
  restPosition_ = head ? head->LocalPosition() : Vec3(0);
  if (!Get<AudioSource>()) Owner().Add<AudioSource>([](AudioSource& source) { source.playOnEnable = false; });
  prevPosition_ = Owner().Position();
}

void FirstPersonHeadBobMod::OnPhysicsStep() {
  if (!begun_) Begin();
  const float step = Clock().Delta();
  if (!head || !(step > 0)) return;
  const Vec3 velocity = (Owner().Position() - prevPosition_) / step;
  prevPosition_ = Owner().Position();
  const float jolt = velocity.y - prevVelocity_.y;
  prevVelocity_ = velocity;

  springVelocity_ = (springVelocity_ - jolt - springPos_ * kSpringElastic) * kSpringDampen;
  springPos_ = Clamp(springPos_ + springVelocity_ * step, -kSpringReach, kSpringReach);
  if (std::abs(springVelocity_) < kSpringVelocityThreshold && std::abs(springPos_) < kSpringPositionThreshold) {
    springVelocity_ = springPos_ = 0;
  }

  const float speed = glm::length(Vec2(velocity.x, velocity.z));
  if (headBobFrequency != 0) headBobCycle_ += speed / (1 + speed * bobStrideSpeedLengthen) * (step / headBobFrequency);
  const float bob = std::pow(std::sin(2 * kPi * headBobCycle_) / 2, 2.0f);
  const float sway = std::sin(2 * kPi * headBobCycle_ + kPi / 2);
  headBobFade_ = Lerp(headBobFade_, speed >= kWalking ? 1.0f : 0.0f, Clamp01(step));
  // Easing out never quite ends, and every step would move the view by a little less; once the bob is too small to
  // see, the head stands still.
  if (speed < kWalking && std::abs(headBobHeight) * headBobFade_ / 4 < kUnseenBob &&
      std::abs(headBobSwayAngle) * headBobFade_ < kUnseenSway) {
    headBobFade_ = 0;
  }

  head->SetLocalPosition(
      restPosition_ +
      Vec3(-headBobSideMovement * sway,
           springPos_ * jumpLandMove + bob * headBobHeight * headBobFade_ * (1 + speed * bobHeightSpeedMultiplier), 0));
  head->SetLocalEuler({-springPos_ * jumpLandTilt, 0, sway * headBobSwayAngle * headBobFade_});

  if (headBobCycle_ > nextStepTime_) {
    nextStepTime_ = headBobCycle_ + 0.5f;
    const int count = static_cast<int>(footstepSounds.size());
    if (count < 2) return;
    const int chosen = RandomInt(1, count);
    if (const Ref<AudioSource> source = Get<AudioSource>(); source && footstepSounds[chosen])
      source->PlayOneShot(footstepSounds[chosen]);
    std::swap(footstepSounds[chosen], footstepSounds[0]);
  }
}

}  // namespace veltora
