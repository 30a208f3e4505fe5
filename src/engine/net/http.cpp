#include "engine/net/http.h"

#include "engine/net/detail/http_transfer.h"
#include "engine/net/results.h"

namespace veltora {

void HttpCall::Abort() const {
  if (const std::shared_ptr<Transfer> transfer = transfer_.lock()) Slot<TransferWorker>().Abort(*transfer);
}

HttpCall Send(HttpRequest request, HttpCallbacks callbacks) {
  const bool isLocal = request.url.starts_with(kFileScheme);
  const bool isValid = IsRequestUrl(request.url);
  const auto transfer = std::make_shared<HttpTransfer>(std::move(request));
  if (!isValid) {
    transfer->Fail(HttpState::Error, "The address is not a valid URL");
  } else if (isLocal) {
    transfer->StartReadingLocalFile();
  } else {
    Slot<TransferWorker>().Add(transfer);
  }

  WatchTransfer([transfer, callbacks = std::move(callbacks), reported = std::int64_t{0}]() mutable {
    // Asked first, so that the last report of progress is never missed.
    const bool hasEnded = transfer->HasEnded();
    const std::int64_t downloaded = transfer->Downloaded();
    if (std::exchange(reported, downloaded) != downloaded && callbacks.onProgress) {
      CallOwner(callbacks.owner, [&] { callbacks.onProgress(downloaded, transfer->Total()); });
    }
    if (hasEnded && callbacks.onFinished)
      CallOwner(callbacks.owner, [&] { callbacks.onFinished(transfer->TakeResponse()); });
    return hasEnded;
  });

  HttpCall call;
  call.transfer_ = transfer;
  return call;
}

void ClearHttpCookies() { Slot<TransferWorker>().ClearCookies(); }

}  // namespace veltora
