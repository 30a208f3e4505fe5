#include "shell/login/static_login.h"

#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"
#include "shell/catalogue/messages.h"

namespace veltora {

void VeltorProductLoginStaticLoginItem::Describe(TypeBuilder<VeltorProductLoginStaticLoginItem>& type) {
  type.Fields(FIELD(login), FIELD(password), FIELD(active));
}

void VeltorProductLoginStaticBehaviour::Describe(TypeBuilder<VeltorProductLoginStaticBehaviour>& type) {
  type.Base<AbstractVeltorProductLoginBehaviour>();
  type.Fields(FIELD(autoSaveUser), FIELD(loginList));
  type.Properties(PROPERTY(AutoSaveUser));
}

void VeltorProductLoginStaticBehaviour::Init() {
  if (autoSaveUser) {
    ReadLogin();
  } else {
    ClearLogin();
  }
}

void VeltorProductLoginStaticBehaviour::LoginImplemenation(const std::string& login, const std::string& password) {
  const bool isAccepted = std::ranges::any_of(loginList, [&](const VeltorProductLoginStaticLoginItem& account) {
    return account.active && account.login == login && account.password == password;
  });
  if (!isAccepted) {
    CatalogueMessages::TellError(Translate("WRONG_LOGIN"));
    return LoginFail();
  }
  if (autoSaveUser) SaveLogin();
  LoginSuccess();
}

}  // namespace veltora
