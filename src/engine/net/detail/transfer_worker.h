#pragma once

#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/net/detail/curl_library.h"

namespace veltora {

/// One exchange with a server. Both virtual operations run on the network thread.
class Transfer {
 public:
  /// Transfers with the same `host` share a limit on connections.
  explicit Transfer(std::string host);
  virtual ~Transfer() = default;

  /// Sets the handle's options when the transfer's turn has come.
  virtual void Configure(CURL* handle) = 0;
  /// Called once, unless the application quits first. `handle` is null when the transfer never had its turn.
  /// An aborted transfer ends with `CURLE_ABORTED_BY_CALLBACK`.
  virtual void Conclude(CURL* handle, CURLcode result) = 0;
  /// Asked at least once a second while the transfer runs; one that says so ends with `CURLE_OPERATION_TIMEDOUT`.
  virtual bool IsOutOfTime(std::chrono::steady_clock::time_point) const { return false; }

 protected:
  bool IsAborted() const { return aborted_; }
  void MarkAborted() { aborted_ = true; }

 private:
  friend class TransferWorker;

  std::string host_;
  std::string trustedCertificates_;
  std::atomic<bool> aborted_ = false;
};

/// Whether an exchange that began at `startedAt` has had its time at `now`: it is given `limit` (none when zero or
/// less), and past that goes on only while what it carries is `flowing`, each piece following the last, which came at
/// `lastPiece`, within the shorter of `stall` and the limit. One that ends by itself is thus never cut however slow the
/// line, and one that stops is given up.
bool HasHadItsTime(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point startedAt,
                   std::chrono::milliseconds limit, bool flowing, std::chrono::steady_clock::time_point lastPiece,
                   std::chrono::milliseconds stall);

/// A proxy cannot reach this machine's own loopback, so a server there (`host`, a name or an address) is reached
/// directly, whatever proxies the environment names.
void ReachLoopbackDirectly(CURL* handle, std::string_view host);

/// The thread that runs every transfer. The queue is kept here and not in libcurl, where the time spent
/// waiting for a connection would count against a transfer's time-outs.
class TransferWorker {
 public:
  TransferWorker();
  /// Drops the unfinished transfers without concluding them.
  ~TransferWorker();

  void Add(std::shared_ptr<Transfer> transfer);
  void Abort(Transfer& transfer);
  /// Takes effect before any transfer that is added afterwards.
  void ClearCookies();

 private:
  void Run(const std::stop_token& stop);
  void TakeOrders();
  void ConcludeAborted();
  void ConcludeOutOfTime();
  void StartWaiting();
  void Begin(std::shared_ptr<Transfer> transfer);
  void ConcludeFinished();
  void End(CURL* handle, CURLcode result);

  CURLM* multi_;
  CURLSH* cookies_;

  std::mutex mutex_;
  std::list<std::shared_ptr<Transfer>> added_;
  bool clearCookies_ = false;

  std::list<std::shared_ptr<Transfer>> waiting_;
  std::map<CURL*, std::shared_ptr<Transfer>> running_;
  std::map<std::string, int> runningPerHost_;
  std::jthread thread_;
};

/// A list of lines in the form that libcurl's options take.
class CurlLines {
 public:
  void Add(const std::string& line);
  curl_slist* Get() const { return lines_.get(); }

 private:
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> lines_{nullptr, Curl().curl_slist_free_all};
};

}  // namespace veltora
