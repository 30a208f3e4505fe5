#pragma once

#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/net/http_message.h"

// Requests run in the background and outlive scenes. Everything here is for the main thread, where callbacks come too,
// never in the frame that sends. Failures, a malformed URL included, are told by the response and never thrown.
namespace veltora {

class Transfer;

struct HttpCallbacks {
  /// When one is given, its death silences the callbacks; the request itself runs on.
  Ref<Object> owner;
  /// At most once a frame. `total` is 0 when the server does not say.
  std::function<void(std::int64_t downloaded, std::int64_t total)> onProgress;
  std::function<void(HttpResponse)> onFinished;
};

/// Refers to a request that has been sent. Dropping it does not stop the request.
class HttpCall {
 public:
  /// Ends the request as `HttpState::Aborted`. Harmless when it has ended, or when there is none.
  void Abort() const;

 private:
  friend HttpCall Send(HttpRequest request, HttpCallbacks callbacks);

  std::weak_ptr<Transfer> transfer_;
};

HttpCall Send(HttpRequest request, HttpCallbacks callbacks);

/// Whether the server of `url`, by its scheme, host and port, took a request and then said nothing at all until it was
/// given up, and has not answered since, to any request. A server that sent any of an answer, however slowly, has
/// spoken; one that nothing took is not counted either, since it fails at once.
bool HasServerFallenSilent(const std::string& url);

/// Forgets the cookies that servers have set during this run.
void ClearHttpCookies();

}  // namespace veltora
