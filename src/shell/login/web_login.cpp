#include "shell/login/web_login.h"

#include "engine/core/type_builder.h"
#include "engine/system/device.h"
#include "engine/text/localization/localization.h"
#include "engine/text/url.h"
#include "kit/services/helpers.h"
#include "shell/catalogue/messages.h"
#include "shell/catalogue/model/catalogue_state.h"

namespace veltora {
namespace {

constexpr int kFramesBeforeAutomaticLogin = 3;

/// `byNetwork` when what came was a page of the network in between, which the person has to sign in to first.
void ReportFailedConnection(const WebServiceCacheItem& item, bool byNetwork = false) {
  const std::string reason = byNetwork                              ? Translate("NETWORK_PAGE")
                             : CurrentDevice().IsNetworkReachable() ? item.ErrorForPeople()
                                                                    : Translate("NO_INTERNET");
  CatalogueMessages::TellError(Translate("LOGIN_CONNEXION_FAILED") + "\n" + reason);
  LogError("Error on login : {}", item.ErrorMessage());
}

/// Shows the service's own message, which may be a term, when the answer has one.
bool ReportRefusal(const Json& answer) {
  const Json* error = answer.Find("error");
  if (error) CatalogueMessages::TellError(error->IsString() ? Translate(error->Text()) : error->Write());
  return error != nullptr;
}

/// The service answers with a JSON object; anything else is logged and gives none.
std::optional<Json> ParseLoginAnswer(const std::string& text) {
  try {
    Json answer = Json::Parse(text);
    if (!answer.IsObject()) throw Error("The answer is {}", answer.KindName());
    return answer;
  } catch (const Error& error) {
    LogError("Error parsing json : {}", error.what());
  }
  return std::nullopt;
}

/// A network that puts its own sign-in page in the way of every request, or sends every request there, answers in
/// the service's place; what it says is no word about this user, whose stored answer stays, nor a refusal. A web page
/// is never the service's answer, which is JSON. A status that refuses,
/// from the service's own host, is its word whatever the body, and so is any answer of that host when no stored one
/// could stand in: it is judged as it stands. Where the service itself leads to another host, over HTTPS all the
/// way, which no network can answer in its place, that host speaks for it.
bool IsLoginServiceAnswer(const HttpResponse& response, const std::string& serviceHost, bool hasStoredAnswer) {
  if (response.host != serviceHost && !response.isSecuredThroughout) {
    LogWarning("The login was answered by {} in place of its service", response.host);
    return false;
  }
  if (response.status / 100 == 2 && IsWebPage(response.Header("Content-Type"), response.body)) {
    LogWarning("The login was answered by a web page in place of its service");
    return false;
  }
  return response.status / 100 != 2 || !hasStoredAnswer || ParseLoginAnswer(response.Text()).has_value();
}

}  // namespace

std::optional<Json> ReadLoginAnswer(const std::string& text) {
  std::optional<Json> answer = ParseLoginAnswer(text);
  if (answer && ReportRefusal(*answer)) answer.reset();
  return answer;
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
  const std::optional<UrlPieces> address = SplitUrl(key.mUrl);
  // The item holds the check, and so outlives it.
  const auto byNetwork = std::make_shared<bool>(false);
  item->mIsServiceAnswer = [host = address ? address->host : std::string(), asked = item.get(),
                            byNetwork](const HttpResponse& response) {
    *byNetwork = !IsLoginServiceAnswer(response, host, asked->HasCache());
    return !*byNetwork;
  };
  {
    const CatalogueMessages::Activity activity([] { return Translate("CONNECTING_IN_PROGRESS"); },
                                               NotificationType::WaitNotification);
    item->Process();
    co_await Until([item] { return item->IsDone(); });
  }
  if (!Judge(*item, key, *byNetwork)) co_return LoginFail();
  if (autoConnectUser) SavePair(login, password);
  CatalogueMessages::ToastWhileSignedIn(Translate("CONNECT_OK"));
  LoginSuccess();
}

bool VeltorProductLoginBehaviour::Judge(const WebServiceCacheItem& item, const WebServiceItemUrl& key,
                                        bool answeredByNetwork) {
  if (!item.IsSuccess()) {
    ReportFailedConnection(item, answeredByNetwork);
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
