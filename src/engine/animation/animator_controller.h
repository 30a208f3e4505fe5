#pragma once

#include "engine/animation/animation_clip.h"

namespace veltora {

class Animator;

/// Told when an animator enters or leaves a state that lists it. Animators share it, so it keeps no state of its own.
class StateBehaviour : public Asset {
 public:
  virtual void OnStateEnter(Animator& /*animator*/) {}
  virtual void OnStateExit(Animator& /*animator*/) {}
};

struct AnimatorParameter {
  enum class Kind { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

  std::string name;
  Kind kind = Kind::Bool;
  double defaultValue = 0;

  static void Describe(TypeBuilder<AnimatorParameter>& type);
};

struct AnimatorCondition {
  enum class Test { If, IfNot, Greater, Less, Equals, NotEqual };

  std::string parameter;
  Test test = Test::If;
  double threshold = 0;

  bool Holds(double value) const;
  static void Describe(TypeBuilder<AnimatorCondition>& type);
};

/// Taken when all its conditions hold and, if it has an exit time, the state has come that far.
struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  ///< In lengths of the clip.
  float duration = 0;             ///< Seconds of cross-fade.

  static void Describe(TypeBuilder<AnimatorTransition>& type);
};

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;  ///< Without one the state lasts a second and moves nothing.
  bool loop = false;
  float speed = 1;
  std::string speedParameter;  ///< A float parameter that multiplies `speed`; empty for none.
  std::vector<AnimatorTransition> transitions;
  std::vector<Ref<StateBehaviour>> behaviours;

  float Length() const { return clip && clip->Duration() > 0 ? clip->Duration() : 1; }
  static void Describe(TypeBuilder<AnimatorState>& type);
};

/// A state machine that starts in its first state. Later layers override earlier ones by their weight.
struct AnimatorLayer {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> fromAnyState;
  float weight = 1;

  static void Describe(TypeBuilder<AnimatorLayer>& type);
};

class AnimatorController final : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  static void Describe(TypeBuilder<AnimatorController>& type);
};

}  // namespace veltora
