/*
 * Runs an HTTP request for one cache entry and decides whether callers get the server's body or
 * the entry's stored copy. Restart opens a new run and clears the state of the last one, Request
 * sends, and the answer is checked, stored and announced through Finish. Callbacks and resumed
 * coroutines compare the run number they captured with the current one, so an outdated answer
 * cannot touch a newer request. When a silent server lets the copy stand in, the item finishes
 * early and its answer is still taken in later, without a second announcement.
 */
#include "kit/web/cache/cache_item.h"

#include "engine/core/boundary.h"
#include "engine/net/results.h"
#include "engine/render/assets/fetch_texture.h"

namespace veltora {
namespace {

constexpr int kNotModified = 304;

}  // namespace

CacheItem::CacheItem(CacheFactory& factory, std::shared_ptr<CacheEntry> entry, std::string user, std::string password)
    : factory_(factory), entry_(std::move(entry)) {
  // Both parts are needed: a user without a password leaves the requests without credentials.
  if (!user.empty() && !password.empty()) credentials_ = Credentials{std::move(user), std::move(password)};
}

std::string CacheItem::ErrorForPeople() const {
  // A storing failure is this item's own error and not the server's, so it skips the wording for
  // responses and is told as it stands.
  if (response_ && !response_->storeFailed) {
    if (std::optional<std::string> told = FailureForPeople(*response_)) return std::move(*told);
  }
  return ErrorMessage();
}

std::string CacheItem::ErrorMessage() const {
  if (!response_) return "Cache Does not Exist";
  if (response_->state == HttpState::Finished) return response_->statusMessage;
  return response_->error.empty() ? "No ErrorMessage set" : response_->error;
}

// A 304 is a finished answer without content of its own, so it counts as giving no body and the
// readers below fall back to the entry's copy, as they do for errors and before any request.
bool CacheItem::GivesBody() const {
  return response_ && response_->state == HttpState::Finished && response_->status != kNotModified &&
         ShowsBody(*response_);
}

// NOLINTBEGIN(bugprone-unchecked-optional-access): GivesBody checks the response
SharedBytes CacheItem::Data() const {
  // The body is copied, so bytes already handed out outlive a restart or a late answer that
  // replaces the response.
  return GivesBody() ? std::make_shared<const std::string>(response_->body) : entry_->Data();
}

std::string CacheItem::DataAsText() const { return GivesBody() ? response_->Text() : entry_->DataAsText(); }

Ref<Texture> CacheItem::DataAsTexture2D() const {
  return GivesBody() ? TryDecodeTexture(response_->body) : entry_->DataAsTexture2D();
}
// NOLINTEND(bugprone-unchecked-optional-access)

void CacheItem::Restart(const std::string& url) {
  call_.Abort();
  // Callbacks still under way hold the old number and are ignored from here on. The address is
  // checked only after the reset, so a bad one throws with the earlier run already ended.
  ++run_;
  done_ = false;
  refreshing_ = false;
  response_.reset();
  if (!IsRequestUrl(url)) throw Error("Invalid address: \"{}\" is not an absolute URL", url);
}

void CacheItem::Ask(HttpRequest request, std::function<void(HttpResponse)> onAnswer) {
  request.credentials = credentials_;
  request.timeoutSeconds = timeoutSeconds;
  HttpCallbacks callbacks;
  callbacks.onProgress = [this, run = run_](std::int64_t downloaded, std::int64_t total) {
    // Without its cache the item could store nothing, so the rest is not worth fetching.
    if (!factory_) return call_.Abort();
    // While refreshing, listeners have already been told that the item is finished, so progress of
    // the late answer is kept from them.
    if (run == run_ && !refreshing_) OnProgress(downloaded, total);
  };
  callbacks.onFinished = [self = shared_from_this(), run = run_, file = request.downloadFile,
                          onAnswer = std::move(onAnswer)](HttpResponse response) {
    // Runs whenever this callback is left, also for an outdated run whose answer is dropped:
    // whatever still lies under the download's path is then deleted.
    const OnExit removeUnstored([&] {
      if (!file.empty()) RemoveFile(file);
    });
    // The run is compared first, so that an outdated answer cannot finish the item on behalf of a
    // newer request.
    if (run == self->run_ && !self->FinishIfCacheIsGone()) onAnswer(std::move(response));
  };
  call_ = Send(std::move(request), std::move(callbacks));
}

bool CacheItem::CopyStandsIn(const std::string& url) const {
  return copyStandsInForSilentServer && HasCache() && HasServerFallenSilent(url);
}

void CacheItem::Request(HttpRequest request) {
  response_.emplace();
  // Decided before the request is moved into Ask, which takes its address along.
  const bool standIn = CopyStandsIn(request.url);
  Ask(std::move(request), [this](HttpResponse response) { TakeAnswer(shared_from_this(), std::move(response)); });
  if (standIn) StandInForSilentServer();
}

void CacheItem::StandInForSilentServer() {
  LogInfo("The server of {} has said nothing since it was last asked: the copy is used meanwhile", entry_->Url());
  WatchTransfer([self = shared_from_this(), run = run_] {
    CallOwner({}, [&] {
      // The answer may have come first, or another request taken this one's place.
      if (run != self->run_ || !self->response_ || self->response_->state != HttpState::Processing) return;
      if (self->FinishIfCacheIsGone()) return;
      self->response_ = HttpResponse{.state = HttpState::Error,
                                     .error = "The server has said nothing since it was last asked",
                                     .failure = HttpFailure::NoAnswer};
      // Set before Finish: a listener that restarts the item from there clears the flag, and
      // setting it afterwards would mark the new run as refreshing.
      self->refreshing_ = true;
      self->Finish();
    });
    return true;
  });
}

// The coroutine holds `self` so that the item outlives each suspension, since the members are used
// again after storing.
Task<> CacheItem::TakeAnswer(std::shared_ptr<CacheItem> self, HttpResponse response) {
  if (response.IsNetworkError()) response.state = HttpState::Error;
  if (response.state == HttpState::Finished && !IsServersAnswer(response)) {
    response = {.state = HttpState::Error, .error = "Something other than the server answered"};
  }
  // A 304 refers to a copy that the asker holds; without one there is nothing to show, so it
  // becomes an error.
  if (response.status == kNotModified && !HasCache()) {
    response = {.state = HttpState::Error, .error = "The server sent no content"};
  }
  if (refreshing_) {
    co_await TakeLateAnswer(std::move(self), std::move(response));
    co_return;
  }
  response_ = std::move(response);
  // The reason is passed by value, as FailToStore overwrites the very response it is read from.
  if (response_->storeFailed) FailToStore(response_->error);
  if (response_->storeFailed || !response_->IsSuccess() || response_->status == kNotModified) {
    Finish();
    co_return;
  }
  const int run = run_;
  std::string failure = co_await StoreOrSayWhy(*response_);
  // A request made while the answer was being stored finishes the item itself.
  if (run != self->run_) co_return;
  if (!failure.empty()) FailToStore(std::move(failure));
  Finish();
}

Task<> CacheItem::TakeLateAnswer(std::shared_ptr<CacheItem> self, HttpResponse response) {
  // The copy stays unless a whole answer comes that can take its place.
  const int run = run_;
  if (!response.storeFailed && response.IsSuccess() && response.status != kNotModified) {
    const std::string failure = co_await StoreOrSayWhy(response);
    if (run != self->run_) co_return;
    if (failure.empty()) {
      LogInfo("The copy of {} is replaced by the server's late answer", entry_->Url());
      response_ = std::move(response);
    } else {
      LogWarning("Nothing stored for {} : {}", entry_->Url(), failure);
    }
  } else if (response.status == kNotModified) {
    // The server confirms the copy: it is current.
    response_ = std::move(response);
  }
  refreshing_ = false;
}

// An empty result means stored. Cancellation is passed on, so that it ends the waiting coroutine
// and is not reported as a storing failure.
Task<std::string> CacheItem::StoreOrSayWhy(const HttpResponse& response) {
  try {
    co_await Store(response);
  } catch (const Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    co_return error.what();
  }
  co_return std::string();
}

void CacheItem::FailToStore(std::string reason) {
  LogWarning("Nothing stored for {} : {}", entry_->Url(), reason);
  // Replaces the whole response, body included, so the readers return to the entry's data even
  // when the server's answer was good.
  response_ = HttpResponse{.state = HttpState::Error, .error = std::move(reason), .storeFailed = true};
}

bool CacheItem::FinishIfCacheIsGone() {
  if (factory_) return false;
  // One that has ended with its copy has told its listeners already: only its asking on ends.
  if (std::exchange(refreshing_, false)) {
    LogWarning("Nothing stored for {} : The cache no longer exists", entry_->Url());
    return true;
  }
  FailToStore("The cache no longer exists");
  Finish();
  return true;
}

void CacheItem::Finish() {
  // Set before the listeners run, so that they already find the item done.
  done_ = true;
  OnFinished();
}

void CacheItem::OnProgress(std::int64_t downloaded, std::int64_t total) {
  onProgressChangedDelegate.Raise(downloaded, total);
}

}  // namespace veltora
