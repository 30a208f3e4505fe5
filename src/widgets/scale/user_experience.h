#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

class Toggle;

/// The user's level, "BEGINNER", "EXPERT" or "ASK_EVERYTIME", kept in the preferences under `userExpPlayerPref`. When
/// the scene starts, a stored level is applied: two shared booleans say which it is, and `dispatchUserExperienceGo`
/// is activated. Otherwise `askUserGo` asks; its buttons call `UserIsBeginner` or `UserIsExpert`, and its toggle
/// says whether to ask again next time (on: the choice is stored).
class UserExperience final : public Component {
 public:
  Ref<BooleanVariable> userIsExpertVariable;
  Ref<BooleanVariable> userIsBeginnerVariable;
  std::string userExpPlayerPref;
  Ref<StringVariable> currentUserLevel;
  Ref<SceneObject> dispatchUserExperienceGo;
  Ref<SceneObject> askUserGo;
  Ref<Toggle> askUserToggle;

  void UserIsBeginner() { Apply(false); }
  void UserIsExpert() { Apply(true); }
  /// Stores "ASK_EVERYTIME" when switched on.
  void AskUser(bool state);

  static void Describe(TypeBuilder<UserExperience>& type);

 private:
  void OnCreated() override;
  void Apply(bool expert);
};

/// Copies the stored level into a shared text each time it is enabled, storing "ASK_EVERYTIME" when there is none.
class UserExperiencePlayerPref final : public Component {
 public:
  std::string userExpPlayerPref = "userExp";
  Ref<StringVariable> currentUserLevel;

  void ResetUserExperience();

  static void Describe(TypeBuilder<UserExperiencePlayerPref>& type);

 private:
  void OnEnabled() override;
};

/// One toggle of a settings panel that stands for one level: switching it on chooses and stores that level.
class UserLevelToggleBinding final : public Component {
 public:
  Ref<Toggle> myToggle;  ///< By default the one on its object.
  std::string key;
  Ref<StringVariable> currentUserLevel;
  std::string userExpPlayerPref = "userExp";

  static void Describe(TypeBuilder<UserLevelToggleBinding>& type);

 private:
  void OnEnabled() override;
  void OnUserLevelToogleChanged(bool s);
};

}  // namespace veltora
