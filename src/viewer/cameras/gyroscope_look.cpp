#include "viewer/cameras/gyroscope_look.h"

#include "engine/core/type_builder.h"
#include "engine/input/devices/gyroscope.h"
#include "engine/render/components/camera.h"
#include "kit/services/helpers.h"

namespace veltora {

Quat DeviceAttitudeInScene() {
  // A sensor's resting attitude lies flat, face up; with no sensor there is no device to hold, so the view stays level.
  if (!DeviceGyroscope().IsPresent()) return Quat(1, 0, 0, 0);
  return FromEuler({90, 0, 0}) * DeviceGyroscope().Attitude() * FromEuler({0, 0, 180});
}

void GyroscopeBehaviour::OnEnabled() { DeviceGyroscope().SetOn(true); }
void GyroscopeBehaviour::OnDisabled() { DeviceGyroscope().SetOn(false); }
void GyroscopeBehaviour::OnFrame() { Owner().SetLocalRotation(DeviceAttitudeInScene()); }

void GyroscopeTouchBehaviour::Describe(TypeBuilder<GyroscopeTouchBehaviour>& type) {
  type.Fields(FIELD(touchOffset), FIELD(resetVerticalPanAfterTime));
}

void GyroscopeTouchBehaviour::OnEnabled() {
  DeviceGyroscope().SetOn(true);
  Start([](Ref<GyroscopeTouchBehaviour> self) -> Routine {
    co_await NextFrame();
    if (self) self->Calibrate();
  }(this));
  ListenToInput(TransformKinds::Translation);
  touchOffset = Vec2(0);
}

void GyroscopeTouchBehaviour::OnDisabled() { DeviceGyroscope().SetOn(false); }

void GyroscopeTouchBehaviour::Calibrate() {
  yawGyroOffset = Quat(1, 0, 0, 0);
  const Vec3 direction = GyroAttitude() * kForward;
  const Vec2 flat(direction.x, direction.z);
  const float length = glm::length(flat);
  const Vec2 facing = length > 0.00001f ? flat / length : Vec2(0);
  yawGyroOffset = FromAngleAxis(-Helpers::SignedAngle(facing, {0, 1}), kUp);
}

void GyroscopeTouchBehaviour::OnGestureStep() { touchOffset += panSpeed * DragDelta(); }

void GyroscopeTouchBehaviour::OnFrame() {
  const Camera& camera = Require<Camera>();
  panSpeed = {-camera.fieldOfView * camera.Aspect(), camera.fieldOfView};
  if (!IsTouched() && Clock().Time() > lastTouchTime + resetVerticalPanAfterTime) touchOffset.y *= 0.972f;
  touchOffset.x = horizontalLimit.Clamp180(touchOffset.x);
  const Vec3 euler = ToEuler(FromAngleAxis(touchOffset.x, kUp) * GyroAttitude());
  // The offset may hold more than half a turn: the device's pitch is wrapped first, so that the sum is never wrapped
  // round to the other side of the limits.
  Owner().SetLocalEuler({verticalLimit.Clamp(RangeFloat::ClampAngle180(euler.x) + touchOffset.y), euler.y, euler.z});
}

}  // namespace veltora
