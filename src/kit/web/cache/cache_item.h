#pragma once

#include "engine/core/signal.h"
#include "engine/net/http.h"
#include "kit/web/cache/cache_factory.h"

namespace veltora {

/// One request through a cache, whose results fall back to the stored copy when the server cannot be reached.
/// Subscribe with an owner (`item->onFinishedDelegate.Add(this, ...)`) and call `Process`. A running item keeps itself
/// alive; a handler that captured the item's own pointer would do so for ever.
class CacheItem : public std::enable_shared_from_this<CacheItem> {
 public:
  /// The bytes received so far, and their total (0 when unknown).
  Signal<std::int64_t, std::int64_t> onProgressChangedDelegate;
  float timeoutSeconds = 600;
  /// For a copy that is a whole on its own, such as a description or a picture, and never for one file of something
  /// larger, which only that thing's own road may replace: once the server has fallen silent, the item ends with the
  /// copy in the next frame instead of waiting for the silence again, and asks on meanwhile (`IsRefreshing`).
  bool copyStandsInForSilentServer = false;

  virtual ~CacheItem() = default;

  bool IsDone() const { return done_; }
  bool HasCache() const { return entry_->IsCacheExits(); }
  /// There is a copy, and no answer was asked for or none came.
  bool IsFromCache() const { return HasCache() && HasNoAnswer(); }
  /// There is neither an answer nor a copy; or the answer could not be stored, for a full disk or a cache that is gone.
  /// An error status is an answer: test `IsSuccess` too.
  bool HasError() const { return (response_ && response_->storeFailed) || (!HasCache() && HasNoAnswer()); }
  /// The answer was a success, or there is a copy. Never together with `HasError`.
  bool IsSuccess() const { return !HasError() && (HasCache() || (response_ && response_->IsSuccess())); }
  /// Whether what the server sent could not be kept here, as on a full disk: the network is not why it failed.
  bool StoreFailed() const { return response_ && response_->storeFailed; }
  /// A success in which no copy stands in for a failure: the server sent the data, or confirmed the copy.
  bool IsCurrent() const { return IsSuccess() && (!response_ || (!HasNoAnswer() && response_->IsSuccess())); }
  /// Why the request failed: the answer's status message, else the network library's words with its code; for the
  /// log.
  std::string ErrorMessage() const;
  /// Why the request failed, for the person in front of the screen: in the interface's language where the network or
  /// the server's refusal was the cause, else `ErrorMessage`.
  std::string ErrorForPeople() const;
  /// -1 without an answer.
  int StatusCode() const { return response_ ? response_->status : -1; }
  /// Time-outs and aborts count as `Error`. `Finished` when the data was not asked for.
  HttpState RequestState() const { return response_ ? response_->state : HttpState::Finished; }
  /// The item has ended with its copy in place of a silent server, which it is still asking. An answer that comes
  /// is stored, takes the copy's place, and makes the item `IsCurrent`; the next `Process` drops it.
  bool IsRefreshing() const { return refreshing_; }

  /// The answer's body or the copy. With neither: null, "" and none.
  SharedBytes Data() const;
  std::string DataAsText() const;
  Ref<Texture> DataAsTexture2D() const;

 protected:
  /// The credentials are used only when neither is empty.
  CacheItem(CacheFactory& factory, std::shared_ptr<CacheEntry> entry, std::string user, std::string password);

  /// Forgets the previous request, aborting it if need be. Throws when `url` is no absolute address.
  void Restart(const std::string& url);
  /// Sends a request whose answer does not become the item's result.
  void Ask(HttpRequest request, std::function<void(HttpResponse)> onAnswer);
  /// Sends the request for the data. `Store` gets a successful answer, and the item finishes once it is done.
  void Request(HttpRequest request);
  /// Whether the copy is to stand in at once for the request for the data to `url`, without waiting for its server.
  bool CopyStandsIn(const std::string& url) const;
  void Finish();

  /// Fails when the answer cannot be stored. `response` may be gone once the task first waits.
  virtual Task<> Store(const HttpResponse& response) = 0;
  /// Whether the data properties give the body of a whole answer, in place of the copy.
  virtual bool ShowsBody(const HttpResponse& response) const = 0;
  /// Whether a whole answer came from the server asked, and not from something on the way that speaks in its place,
  /// such as the sign-in page of a hotel's network. One that did not is no answer: the copy stands in, and stays.
  virtual bool IsServersAnswer(const HttpResponse&) const { return true; }
  virtual void OnProgress(std::int64_t downloaded, std::int64_t total);
  virtual void OnFinished() = 0;

  /// None once the cache component is gone; an answer that arrives then ends the item as an error.
  const Ref<CacheFactory>& Factory() const { return factory_; }
  CacheEntry& Entry() const { return *entry_; }
  /// Changes with each request, so that a task can tell whether a later one has overtaken it.
  int RequestNumber() const { return run_; }

 private:
  bool HasNoAnswer() const { return !response_ || response_->state == HttpState::Error; }
  bool GivesBody() const;
  Task<> TakeAnswer(std::shared_ptr<CacheItem> self, HttpResponse response);
  /// The answer that comes after the item has ended with its copy.
  Task<> TakeLateAnswer(std::shared_ptr<CacheItem> self, HttpResponse response);
  /// Empty when the answer is stored, else why it is not.
  Task<std::string> StoreOrSayWhy(const HttpResponse& response);
  /// Ends the item with its copy in the next frame, unless an answer comes first.
  void StandInForSilentServer();
  void FailToStore(std::string reason);
  bool FinishIfCacheIsGone();

  Ref<CacheFactory> factory_;
  std::shared_ptr<CacheEntry> entry_;
  std::optional<Credentials> credentials_;
  HttpCall call_;
  int run_ = 0;
  bool done_ = false;
  bool refreshing_ = false;
  std::optional<HttpResponse> response_;  ///< Set from the moment the data is asked for.
};

}  // namespace veltora
