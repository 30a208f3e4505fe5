/*
 * Sends a request and suspends the calling routine until its response has arrived, aborting the
 * request if the routine is destroyed first.
 */
#include "engine/net/fetch.h"

#include "engine/core/boundary.h"

namespace veltora {

Task<HttpResponse> Fetch(HttpRequest request) {
  // Shared with the callback, which may still come after the coroutine's frame is gone.
  const auto answer = std::make_shared<std::optional<HttpResponse>>();
  const HttpCall call =
      Send(std::move(request), {.onFinished = [answer](HttpResponse response) { *answer = std::move(response); }});
  const OnExit abortWhenStopped([&] {
    if (!*answer) call.Abort();
  });
  co_await Until([answer] { return answer->has_value(); });
  co_return std::move(**answer);  // NOLINT(bugprone-unchecked-optional-access): awaited above
}

}  // namespace veltora
