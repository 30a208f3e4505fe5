/*
 * Animates a wheel from measured motion instead of being told a speed. Each frame compares the
 * wheel's position, and with steering on the parent's forward direction, with those stored the
 * frame before, and turns the differences into a rolling and a steering angle. The late frame
 * combines both with the rotation stored at enabling, which also resets everything the differences
 * are taken against.
 */
#include "widgets/motion/wheel_animation.h"

#include "engine/core/type_builder.h"

namespace veltora {

void WheelAnimation::Describe(TypeBuilder<WheelAnimation>& type) {
  type.Fields(FIELD(wheelsDiameter), FIELD(parentForwardAxis), FIELD(wheelRotateAxis), FIELD(doWheelAngle),
              FIELD(parentUpAxis), FIELD(wheelUpAxis), FIELD(speedUpdateFactor), FIELD(angleMultiplier));
}

void WheelAnimation::OnEnabled() {
  initialRotation_ = Owner().LocalRotation();
  previousPosition_ = Owner().Position();
  previousSpeed_ = {};
  currentWheelRotation_ = currentWheelAngle_ = 0;
  steeringFilter_.Reset();
  previousForward_ = parentForwardAxis.ToVector3(*Owner().Parent());
}

void WheelAnimation::OnFrame() {
  const float delta = Clock().Delta();
  if (delta <= 0) return;  // No speed can be measured in such a frame.
  const Vec3 forward = parentForwardAxis.ToVector3(*Owner().Parent());
  Roll(forward, delta);
  if (doWheelAngle) Steer(forward, delta);
}

void WheelAnimation::Roll(Vec3 forward, float delta) {
  const Vec3 position = Owner().Position();
  // Blends towards the measured velocity to smooth out jitter: with a factor of 0.9, going from
  // rest to a steady 10 gives 9, then 9.9.
  previousSpeed_ = Lerp(previousSpeed_, (position - previousPosition_) / delta, speedUpdateFactor);
  previousPosition_ = position;
  if (wheelsDiameter == 0) return;
  // Distance along forward divided by the circumference: speed 2 for 0.1 s on a diameter of 0.5 is
  // 0.2 / 1.571, about 0.127 turns or 46 degrees. Moving backwards makes it negative.
  const float turns = delta * glm::dot(previousSpeed_, forward) / (wheelsDiameter * kPi);
  currentWheelRotation_ = Repeat(currentWheelRotation_ + turns * 360, 360);
}

void WheelAnimation::Steer(Vec3 forward, float delta) {
  // The last forward direction, seen in the parent's present local space, differs from the forward
  // axis by just what the parent has turned since.
  const float turned =
      SignedAngle(parentForwardAxis, Owner().Parent()->DirectionToLocal(previousForward_), parentUpAxis);
  // Dividing by the time makes it a turning rate: 2 degrees in 0.02 s with a multiplier of 0.5
  // feeds 50 to the filter.
  currentWheelAngle_ = steeringFilter_.update(turned * angleMultiplier / delta);
  previousForward_ = forward;
}

void WheelAnimation::OnLateFrame() {
  // Built afresh from the stored rotation, so no error piles up. The rightmost factor applies
  // first: the wheel spins about its own axis, and the spinning wheel is then steered.
  Owner().SetLocalRotation(initialRotation_ * FromAngleAxis(currentWheelAngle_, wheelUpAxis) *
                           FromAngleAxis(currentWheelRotation_, wheelRotateAxis));
}

}  // namespace veltora
