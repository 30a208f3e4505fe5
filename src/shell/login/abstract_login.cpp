#include "shell/login/abstract_login.h"

#include "engine/core/type_builder.h"
#include "engine/system/preferences.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/input_field.h"
#include "kit/security/crytography_tools.h"
#include "shell/catalogue/messages.h"
#include "shell/catalogue/model/catalogue_state.h"
#include "widgets/dialogs/info_dialog.h"

namespace veltora {
namespace {

/// Starts every saved value, which tells a good decryption from one that merely did not fail.
constexpr std::string_view kControlPlayerPrefValue = "veltora-login:";

struct TypedLogin {
  std::string login;
  std::string password;
  bool isFirstConnectSession = true;
  Object signOuts;  ///< Follows the sign-outs from the first panel's enabling on.
  bool followsSignOuts = false;
};

}  // namespace

void AbstractVeltorProductLoginBehaviour::Describe(TypeBuilder<AbstractVeltorProductLoginBehaviour>& type) {
  type.Fields(FIELD(inputLoginField), FIELD(inputPasswordField), FIELD(VeltorProductTDES_Key), FIELD(onLoginSucces),
              FIELD(onLoginFail));
  type.Properties(PROPERTY_AS("loginField", LoginField, SetLoginField), SETTER("passwordField", SetPasswordField));
  type.Operations(OPERATION(StartLogin), OPERATION(LoginSuccess), OPERATION(LoginFail), OPERATION(SaveLogin),
                  OPERATION(ReadLogin), OPERATION(ClearLogin), OPERATION(SavePlayerPref), OPERATION(ReadPlayerPref));
}

std::string AbstractVeltorProductLoginBehaviour::LoginField() { return Slot<TypedLogin>().login; }

void AbstractVeltorProductLoginBehaviour::SetLoginField(const std::string& login) { Slot<TypedLogin>().login = login; }

std::string AbstractVeltorProductLoginBehaviour::PasswordField() { return Slot<TypedLogin>().password; }

void AbstractVeltorProductLoginBehaviour::SetPasswordField(const std::string& password) {
  Slot<TypedLogin>().password = password;
}

void AbstractVeltorProductLoginBehaviour::OnEnabled() {
  TypedLogin& typed = Slot<TypedLogin>();
  if (!std::exchange(typed.followsSignOuts, true)) {
    // Whoever signs out is not signed in again by the next start, nor leaves the pair filled in for the next person.
    SignedOut().Add(&typed.signOuts, [] { ForgetSavedPair(); });
  }
  if (std::exchange(typed.isFirstConnectSession, false)) {
    Init();
  } else {
    // A panel that was loaded afresh must show the pair that its button would send.
    ShowPair(LoginField(), PasswordField());
  }
  Start(FocusFieldToType());
}

Ref<InputFieldBase> AbstractVeltorProductLoginBehaviour::FieldToType() const {
  return LoginField().empty() ? inputLoginField : inputPasswordField;
}

Routine AbstractVeltorProductLoginBehaviour::FocusFieldToType() {
  // The fields may come to life after this component, when the whole panel opens at once.
  co_await Until([this] {
    const Ref<InputFieldBase> field = FieldToType();
    return !field || field->IsActiveAndEnabled();
  });
  if (const Ref<InputFieldBase> field = FieldToType()) field->BeginEdit();
}

void AbstractVeltorProductLoginBehaviour::TypeAgainAfterDialogs() const {
  if (const Ref<InputFieldBase> field = FieldToType()) InfoDialogSingleton::ReturnFocusTo(field->Owner());
}

void AbstractVeltorProductLoginBehaviour::ShowPair(std::string login, std::string password) {
  SetLoginField(login);
  SetPasswordField(password);
  if (inputLoginField) inputLoginField->SetText(login);
  if (inputPasswordField) inputPasswordField->SetText(password);
}

void AbstractVeltorProductLoginBehaviour::StartLogin() {
  Slot<TypedLogin>().isFirstConnectSession = false;
  if (IsLoginAndPasswordValid(LoginField(), PasswordField())) {
    LoginImplemenation(LoginField(), PasswordField());
  } else {
    TypeAgainAfterDialogs();
  }
}

void AbstractVeltorProductLoginBehaviour::LoginFail() {
  TypeAgainAfterDialogs();
  onLoginFail.Raise();
}

bool AbstractVeltorProductLoginBehaviour::IsLoginAndPasswordValid(const std::string& login,
                                                                  const std::string& password) {
  if (!login.empty() && !password.empty()) return true;
  CatalogueMessages::TellError(Translate("EMPTY_LOGIN_PWD"));
  return false;
}

void AbstractVeltorProductLoginBehaviour::SavePair(const std::string& login, const std::string& password) const {
  // The remembered person's run ended without signing out: whoever signs in in their place finds nothing of theirs.
  // What they typed is theirs, and stays: only what the last person left goes.
  if (const auto remembered = ReadPlayerPref(loginPlayerPrefKey); remembered && *remembered != login) {
    const std::string typed = PasswordField();
    SignedOut().Raise();
    SetPasswordField(typed);
  }
  const Preferences::Together pair;
  SavePlayerPref(loginPlayerPrefKey, login);
  SavePlayerPref(pwdPlayerPrefKey, password);
}

bool AbstractVeltorProductLoginBehaviour::ReadLogin() {
  const auto login = ReadPlayerPref(loginPlayerPrefKey);
  const auto password = ReadPlayerPref(pwdPlayerPrefKey);
  if (!login || !password) return false;
  LogInfo("Restoring user login");
  ShowPair(*login, *password);
  return true;
}

void AbstractVeltorProductLoginBehaviour::ClearLogin() {
  ForgetSavedPair();
  if (inputPasswordField) inputPasswordField->SetText("");
}

void AbstractVeltorProductLoginBehaviour::ForgetSavedPair() {
  const Preferences::Together pair;
  Preferences::Remove(loginPlayerPrefKey);
  Preferences::Remove(pwdPlayerPrefKey);
  SetPasswordField("");
}

void AbstractVeltorProductLoginBehaviour::SavePlayerPref(std::string_view key, const std::string& value) const {
  const std::string marked = std::string(kControlPlayerPrefValue) + value;
  Preferences::SetString(key, CrytographyTools::EncryptTDES(marked, VeltorProductTDES_Key, true));
}

std::optional<std::string> AbstractVeltorProductLoginBehaviour::ReadPlayerPref(std::string_view key) const {
  if (!Preferences::Has(key)) return std::nullopt;
  try {
    const std::string marked = CrytographyTools::Decrypt(Preferences::GetString(key), VeltorProductTDES_Key, true);
    if (marked.starts_with(kControlPlayerPrefValue)) return marked.substr(kControlPlayerPrefValue.size());
  } catch (const Error&) {
    LogInfo("The saved value {} cannot be decrypted", key);
  }
  return std::nullopt;
}

}  // namespace veltora
