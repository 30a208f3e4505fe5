#pragma once

#include "data/variables/references.h"
#include "engine/animation/animator.h"

namespace veltora {

/// Binds boolean parameters of the animator on its object to constants or shared variables.
class AnimatorBooleanHelper final : public Component {
 public:
  struct AnimatorBooleanHelperItem {
    std::string parameterName;
    bool invert = false;
    BooleanReference state;  ///< A constant starts with the parameter's own value.

    static void Describe(TypeBuilder<AnimatorBooleanHelperItem>& type);
  };

  std::vector<AnimatorBooleanHelperItem> parameterList;
  bool restoreAnimeStateOnEnable = true;

  /// These three act on every item.
  void SetAnimatorParameters(bool value);
  void ToggleAnimatorParameters();
  void RestoreAnimationsState();

  /// These reach any parameter by name, and leave the items alone.
  bool GetAnimeParam(const std::string& paramName) { return BoundAnimator().GetBool(paramName); }
  void SetAnimeParam(const std::string& paramName, bool value) { BoundAnimator().SetBool(paramName, value); }
  void SetAnimeParamOn(const std::string& paramName) { SetAnimeParam(paramName, true); }
  void SetAnimeParamOff(const std::string& paramName) { SetAnimeParam(paramName, false); }
  void ToggleAnimeParam(const std::string& paramName) { SetAnimeParam(paramName, !GetAnimeParam(paramName)); }

  static void Describe(TypeBuilder<AnimatorBooleanHelper>& type);

 private:
  void OnEnabled() override;
  /// The first call also initialises the items.
  Animator& BoundAnimator();
  void Apply(AnimatorBooleanHelperItem& item, bool value);
  void WriteParameter(const AnimatorBooleanHelperItem& item);

  Ref<Animator> myAnimator_;
};

/// Reports when one state of an animator's first layer starts or stops playing.
class CheckAnimationState final : public Component {
 public:
  Ref<Animator> myAnimator;
  std::string stateName;
  EventHook<bool> onAnimationStateChange;  ///< Also raised when first enabled.

  bool State() const { return state_; }
  void SetState(bool playing);
  bool IsStateActive() const { return myAnimator->CurrentState().name == stateName; }
  /// Active, and either looping or still on its way to its end.
  bool IsStatePlaying() const;

  static void Describe(TypeBuilder<CheckAnimationState>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override { SetState(IsStatePlaying()); }

  bool state_ = false;
  bool isInit_ = false;
};

}  // namespace veltora
