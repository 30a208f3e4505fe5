#include "shell/login/web_login.h"

#include "engine/core/type_builder.h"
#include "engine/system/device.h"
#include "engine/text/localization/localization.h"
#include "kit/services/helpers.h"
#include "shell/catalogue/messages.h"
#include "shell/catalogue/model/catalogue_state.h"

namespace veltora {
namespace {

constexpr int kFramesBeforeAutomaticLogin = 3;

void ReportFailedConnection(const WebServiceCacheItem& item) {
  const std::string reason = CurrentDevice().IsNetworkReachable() ? item.ErrorMessage() : Translate("NO_INTERNET");
  CatalogueMessages::TellError(Translate("LOGIN_CONNEXION_FAILED") + "\n" + reason);
  LogError("Error on login : {}", item.ErrorMessage());
}

/// Shows the service's own message, which may be a term, when the answer has one.
bool ReportRefusal(const Json& answer) {
  const Json* error = answer.Find("error");
  if (error) CatalogueMessages::TellError(error->IsString() ? Translate(error->Text()) : error->Write());
  return error != nullptr;
}

}  // namespace

std::optional<Json> ReadLoginAnswer(const std::string& text) {
  try {
    Json answer = Json::Parse(text);
    if (!answer.IsObject()) throw Error("The answer is {}", answer.KindName());
    if (!ReportRefusal(answer)) return answer;
  } catch (const Error& error) {
    LogError("Error parsing json : {}", error.what());
  }
  return std::nullopt;
}

void VeltorProductLoginBehaviour::Describe(TypeBuilder<VeltorProductLoginBehaviour>& type) {
  type.Base<AbstractVeltorProductLoginBehaviour>();
  type.Fields(FIELD(autoConnectUser), FIELD(server), FIELD(wsCacheFactory), FIELD(loginParameterName),
              FIELD(passwordParameterName), FIELD(usePost));
}

void VeltorProductLoginBehaviour::Init() {
  if (!autoConnectUser) return ClearLogin();
  if (ReadLogin()) Start(Helpers::InvokeWaitEndFrame([this] { StartLogin(); }, kFramesBeforeAutomaticLogin));
}

void VeltorProductLoginBehaviour::LoginImplemenation(const std::string& login, const std::string& password) {
  connecting_.Stop();
  connecting_ = Start(Connect(login, password));
}

Routine VeltorProductLoginBehaviour::Connect(std::string login, std::string password) {
  const WebServiceItemUrl key{server, {{loginParameterName, login}, {passwordParameterName, password}}};
  const auto item = wsCacheFactory->Download(key);
  item->mUsePost = usePost;
  {
    const CatalogueMessages::Activity activity([] { return Translate("CONNECTING_IN_PROGRESS"); },
                                               NotificationType::WaitNotification);
    item->Process();
    co_await Until([item] { return item->IsDone(); });
  }
  if (!Judge(*item, key)) co_return LoginFail();
  if (autoConnectUser) SavePair(login, password);
  CatalogueMessages::Toast(Translate("CONNECT_OK"));
  LoginSuccess();
}

bool VeltorProductLoginBehaviour::Judge(const WebServiceCacheItem& item, const WebServiceItemUrl& key) {
  if (!item.IsSuccess()) {
    ReportFailedConnection(item);
    return false;
  }
  const std::string text = item.DataAsText();
  LogInfo("Server Response : \n{}", text);
  std::optional<Json>& user = Catalogue().USER_INFO;
  user.reset();

  const int status = item.StatusCode();
  if (item.IsFromCache() || status / 100 == 2) {
    user = ReadLoginAnswer(text);
  } else if (!ReportRefusal(Json::TryParse(text).value_or(Json()))) {
    ReportFailedConnection(item);
    // A server that is out of order has said nothing about this user, who may still need to get in offline.
    if (status / 100 == 5) return false;
  }
  if (!user) wsCacheFactory->DeleteCacheEntry(key);
  return user.has_value();
}

}  // namespace veltora
