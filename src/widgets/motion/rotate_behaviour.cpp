/*
 * Turns a target about an axis a little each frame, after enabling has filled in what was left
 * unset: its own object as the target, and constants for references that are not valid.
 */
#include "widgets/motion/rotate_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"

namespace veltora {

void RotateBehaviour::Describe(TypeBuilder<RotateBehaviour>& type) {
  type.Fields(FIELD(target), FIELD(axis), FIELD(space), FIELD(speed), FIELD(invertSpeed));
  type.Properties(PROPERTY(Speed), PROPERTY(InvertSpeed));
}

void RotateBehaviour::OnEnabled() {
  if (!target) target = &Owner();
  const auto fallBackToConstant = [this](auto& reference, std::string_view field) {
    if (reference.IsValid()) return;
    LogWarning("[{}] Warning, {}.Variable is null, changing to constant", Name(), field);
    reference.UseConstant = true;
  };
  fallBackToConstant(speed, "speed");
  fallBackToConstant(invertSpeed, "invertSpeed");
}

void RotateBehaviour::OnFrame() {
  // Scaled by the frame's time, so the frame rate does not change the pace: 90 degrees per second
  // over 0.02 s turns it 1.8 degrees.
  const float degrees = Speed() * Clock().Delta();
  target->Rotate(FromAngleAxis(InvertSpeed() ? -degrees : degrees, axis), space);
}

}  // namespace veltora
