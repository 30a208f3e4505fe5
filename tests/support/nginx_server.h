#pragma once

#include "support/local_service.h"

namespace veltora {

/// A real nginx on loopback, over http and https, that keeps all its files in `folder`. "/moved/x" redirects to "/x",
/// "/elsewhere/x" to "/x" of another host over https ("localhost", which the certificate names too),
/// and what lies under "/private/" asks for `kUser` and `kPassword`.
class NginxServer {
 public:
  static constexpr const char* kUser = "sales";
  static constexpr const char* kPassword = "tr0ub4dor&3";

  explicit NginxServer(const Path& folder);

  std::string Url(std::string_view path) const;
  std::string SecureUrl(std::string_view path) const;
  /// The file that `path`, which starts with "/", is answered from.
  Path File(std::string_view path) const { return (folder_ / "site") += path; }
  /// Gives "GET /path 200" for each request since the last call.
  std::vector<std::string> TakeRequestLines();
  void Stop() { service_.reset(); }

  TestCertificate certificate;

 private:
  Path folder_;
  int port_ = FreePort();
  int securePort_ = FreePort();
  std::size_t linesTaken_ = 0;
  std::optional<LocalService> service_;
};

}  // namespace veltora
