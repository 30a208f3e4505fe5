/*
 * Describes the fields of a controller's parts, from parameters down to layers, to the type
 * system, and evaluates transition conditions. The data is shared and not changed by playback;
 * `Animator` keeps the current values and passes them to `Holds`.
 */
#include "engine/animation/animator_controller.h"

#include "engine/core/type_builder.h"

namespace veltora {

void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& type) {
  type.Fields(FIELD(name), FIELD(kind), FIELD(defaultValue));
  type.Shorthand("name");
}

void AnimatorCondition::Describe(TypeBuilder<AnimatorCondition>& type) {
  type.Fields(FIELD(parameter), FIELD(test), FIELD(threshold));
  type.Shorthand("parameter");
}

// Parameters of every kind arrive as a double, with 0 for false or an unset trigger. `If` and
// `IfNot` ignore the threshold; with a threshold of 0.5, `Greater` fails at exactly 0.5.
bool AnimatorCondition::Holds(double value) const {
  switch (test) {
    case Test::If:
      return value != 0;
    case Test::IfNot:
      return value == 0;
    case Test::Greater:
      return value > threshold;
    case Test::Less:
      return value < threshold;
    case Test::Equals:
      return value == threshold;
    case Test::NotEqual:
      return value != threshold;
  }
  // Reached only for a number outside the enum; the condition then fails and its transition is not
  // taken.
  return false;
}

void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& type) {
  type.Fields(FIELD(to), FIELD(conditions), FIELD(exitTime), FIELD(duration));
}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& type) {
  type.Fields(FIELD(name), FIELD(clip), FIELD(loop), FIELD(speed), FIELD(speedParameter), FIELD(transitions),
              FIELD(behaviours));
}

void AnimatorLayer::Describe(TypeBuilder<AnimatorLayer>& type) {
  type.Fields(FIELD(states), FIELD(fromAnyState), FIELD(weight));
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& type) {
  type.Fields(FIELD(parameters), FIELD(layers));
}

}  // namespace veltora
