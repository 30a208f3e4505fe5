#pragma once

#include "engine/formats/json.h"
#include "kit/web/cache/web_service_cache.h"
#include "kit/web/server_paths.h"
#include "shell/login/abstract_login.h"

namespace veltora {

/// The user that a successful or stored answer of the login service describes. None for a refusal, whose message
/// is shown, and for an answer that is no JSON object, which is logged.
std::optional<Json> ReadLoginAnswer(const std::string& text);

/// Asks a login service, which answers with a JSON object: the user ("name", "firstName"), or an "error" to show.
/// When no answer comes, the last one to the same pair stands in, so whoever got in before gets in offline.
class VeltorProductLoginBehaviour final : public AbstractVeltorProductLoginBehaviour {
 public:
  bool autoConnectUser = true;  ///< Remembers an accepted pair, and sends it at the next start.
  ServerPathObject server;
  Ref<WebServiceCacheFactory> wsCacheFactory;
  std::string loginParameterName = "login";
  std::string passwordParameterName = "pwd";
  bool usePost = true;

  static void Describe(TypeBuilder<VeltorProductLoginBehaviour>& type);

 private:
  void Init() override;
  /// A new attempt takes the place of one that is still waiting.
  void LoginImplemenation(const std::string& login, const std::string& password) override;

  Routine Connect(std::string login, std::string password);
  /// `answeredByNetwork` when a network in between answered in the service's place.
  bool Judge(const WebServiceCacheItem& item, const WebServiceItemUrl& key, bool answeredByNetwork);

  RoutineHandle connecting_;
};

}  // namespace veltora
