/*
 * Poses a target from a slider's value on every frame, so while this runs, changes made elsewhere
 * to a driven position or rotation are overwritten.
 */
#include "widgets/sliders/slider_move_object.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/slider.h"

namespace veltora {

void SliderMoveObject::Describe(TypeBuilder<SliderMoveObject>& type) {
  type.Fields(FIELD(target), FIELD(setRotation), FIELD(useLocalRotation), FIELD(fromRotation), FIELD(toRotation),
              FIELD(setPosition), FIELD(useLocalPosition), FIELD(fromPosition), FIELD(toPosition));
}

void SliderMoveObject::OnEnabled() {
  if (!slider_) slider_ = Get<Slider>();
}

void SliderMoveObject::OnFrame() {
  if (!slider_ || !target) return;
  // The raw value is used, so a slider ranging beyond 1 holds the end pose from 1 on.
  const float v = Clamp01(slider_->Value());
  if (setRotation) {
    // Blending two rotations can shorten the quaternion; normalising restores the unit length a
    // rotation needs.
    const Quat rotation = glm::normalize(Lerp(FromEuler(fromRotation), FromEuler(toRotation), v));
    useLocalRotation ? target->SetLocalRotation(rotation) : target->SetRotation(rotation);
  }
  if (setPosition) {
    const Vec3 position = fromPosition + v * (toPosition - fromPosition);
    useLocalPosition ? target->SetLocalPosition(position) : target->SetPosition(position);
  }
}

}  // namespace veltora
