#include "widgets/scale/user_experience.h"

#include "engine/core/type_builder.h"
#include "engine/system/preferences.h"
#include "engine/ui/controls/toggle.h"

namespace veltora {
namespace {

constexpr char kBeginner[] = "BEGINNER";
constexpr char kExpert[] = "EXPERT";
constexpr char kAskEveryTime[] = "ASK_EVERYTIME";

}  // namespace

void UserExperience::Describe(TypeBuilder<UserExperience>& type) {
  type.Fields(FIELD(userIsExpertVariable), FIELD(userIsBeginnerVariable), FIELD(userExpPlayerPref),
              FIELD(currentUserLevel), FIELD(dispatchUserExperienceGo), FIELD(askUserGo), FIELD(askUserToggle));
  type.Operations(OPERATION(UserIsBeginner), OPERATION(UserIsExpert), OPERATION(AskUser));
}

void UserExperience::OnCreated() {
  const std::string level =
      Preferences::Has(userExpPlayerPref) ? Preferences::GetString(userExpPlayerPref) : std::string(kAskEveryTime);
  if (currentUserLevel) currentUserLevel->SetValue(level);
  if (level == kBeginner) {
    UserIsBeginner();
  } else if (level == kExpert) {
    UserIsExpert();
  } else {
    // Switched off before it is heard, so that this stores nothing.
    if (askUserToggle) askUserToggle->SetIsOn(false);
    if (askUserGo) askUserGo->SetActive(true);
  }
  if (!askUserToggle) return;
  askUserToggle->onValueChanged.Clear();
  askUserToggle->onValueChanged.Add(this, &UserExperience::AskUser);
}

void UserExperience::Apply(bool expert) {
  if (askUserToggle && askUserToggle->IsOn()) Preferences::SetString(userExpPlayerPref, expert ? kExpert : kBeginner);
  if (userIsExpertVariable) userIsExpertVariable->SetValue(expert);
  if (userIsBeginnerVariable) userIsBeginnerVariable->SetValue(!expert);
  if (askUserGo) askUserGo->SetActive(false);
  if (dispatchUserExperienceGo) dispatchUserExperienceGo->SetActive(true);
}

void UserExperience::AskUser(bool state) {
  if (state) Preferences::SetString(userExpPlayerPref, kAskEveryTime);
}

void UserExperiencePlayerPref::Describe(TypeBuilder<UserExperiencePlayerPref>& type) {
  type.Fields(FIELD(userExpPlayerPref), FIELD(currentUserLevel));
  type.Operations(OPERATION(ResetUserExperience));
}

void UserExperiencePlayerPref::OnEnabled() {
  if (!Preferences::Has(userExpPlayerPref)) Preferences::SetString(userExpPlayerPref, kAskEveryTime);
  if (currentUserLevel) currentUserLevel->SetValue(Preferences::GetString(userExpPlayerPref));
}

void UserExperiencePlayerPref::ResetUserExperience() { Preferences::Remove(userExpPlayerPref); }

void UserLevelToggleBinding::Describe(TypeBuilder<UserLevelToggleBinding>& type) {
  type.Fields(FIELD(myToggle), FIELD(key), FIELD(currentUserLevel), FIELD(userExpPlayerPref));
}

void UserLevelToggleBinding::OnEnabled() {
  if (!myToggle) myToggle = Get<Toggle>();
  if (!myToggle) {
    LogError("UserLevelToggleBinding needs a toggle");
    return;
  }
  Listen(myToggle->onValueChanged, &UserLevelToggleBinding::OnUserLevelToogleChanged);
  myToggle->SetIsOn(Preferences::GetString(userExpPlayerPref) == key);
}

void UserLevelToggleBinding::OnUserLevelToogleChanged(bool s) {
  if (!s) return;
  if (currentUserLevel) currentUserLevel->SetValue(key);
  Preferences::SetString(userExpPlayerPref, key);
}

}  // namespace veltora
