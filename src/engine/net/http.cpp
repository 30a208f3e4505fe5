/*
 * Send turns a request into a transfer that goes to the network worker, reads a local file or
 * fails at once. In each case a watch on the main thread then polls the transfer, passes progress
 * and the final response to the callbacks, and ends. Before the last callback it records whether
 * the server answered, which HasServerFallenSilent looks up.
 */
#include "engine/net/http.h"

#include <set>

#include "engine/core/slots.h"
#include "engine/net/detail/http_transfer.h"
#include "engine/net/results.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

/// The servers that have fallen silent, as "scheme://host:port". Main thread only.
struct SilentServers {
  std::set<std::string> servers;
};

std::optional<std::string> ServerOf(const std::string& url) {
  const std::optional<UrlPieces> pieces = SplitUrl(url);
  if (!pieces || pieces->host.empty()) return std::nullopt;
  return fmt::format("{}://{}:{}", pieces->scheme, pieces->host, pieces->port.value_or(0));
}

void NoteWhetherServerAnswered(const std::string& url, const HttpTransfer& transfer, HttpState state) {
  const std::optional<std::string> server = ServerOf(url);
  if (!server) return;
  std::set<std::string>& silent = Slot<SilentServers>().servers;
  // Any sign of life clears the server, even if the request then timed out. Other failures without
  // an answer, such as an abort, leave the record as it was.
  if (state == HttpState::Finished || transfer.HasHeardFromServer()) {
    silent.erase(*server);
  } else if (state == HttpState::ConnectionTimedOut || state == HttpState::TimedOut) {
    silent.insert(*server);
  }
}

}  // namespace

void HttpCall::Abort() const {
  if (const std::shared_ptr<Transfer> transfer = transfer_.lock()) Slot<TransferWorker>().Abort(*transfer);
}

HttpCall Send(HttpRequest request, HttpCallbacks callbacks) {
  const bool isLocal = request.url.starts_with(kFileScheme);
  const bool isValid = IsRequestUrl(request.url);
  // Copied now, because the request is moved into the transfer on the next line.
  std::string url = isLocal ? std::string() : request.url;
  const auto transfer = std::make_shared<HttpTransfer>(std::move(request));
  if (!isValid) {
    // The failure is not reported here: the watch below finds the transfer ended and delivers it
    // like any other response.
    transfer->Fail(HttpState::Error, "The address is not a valid URL");
  } else if (isLocal) {
    transfer->StartReadingLocalFile();
  } else {
    Slot<TransferWorker>().Add(transfer);
  }

  WatchTransfer(
      [transfer, callbacks = std::move(callbacks), url = std::move(url), reported = std::int64_t{0}]() mutable {
        // Asked first, so that the last report of progress is never missed.
        const bool hasEnded = transfer->HasEnded();
        const std::int64_t downloaded = transfer->Downloaded();
        // Progress is told only when the count has changed since the last look. It starts at 0, so
        // a transfer without any bytes reports none.
        if (std::exchange(reported, downloaded) != downloaded && callbacks.onProgress) {
          CallOwner(callbacks.owner, [&] { callbacks.onProgress(downloaded, transfer->Total()); });
        }
        if (!hasEnded) return false;
        HttpResponse response = transfer->TakeResponse();
        // Noted before the callback, so that what it asks next already knows.
        NoteWhetherServerAnswered(url, *transfer, response.state);
        if (callbacks.onFinished) CallOwner(callbacks.owner, [&] { callbacks.onFinished(std::move(response)); });
        return true;
      });

  HttpCall call;
  // Only a weak reference: the watch's closure holds the transfer, so dropping the call leaves the
  // request running.
  call.transfer_ = transfer;
  return call;
}

bool HasServerFallenSilent(const std::string& url) {
  const std::optional<std::string> server = ServerOf(url);
  return server && Slot<SilentServers>().servers.contains(*server);
}

void ClearHttpCookies() { Slot<TransferWorker>().ClearCookies(); }

}  // namespace veltora
