/*
 * One background thread drives the transfers through a single libcurl multi handle. Callers only
 * append to a queue or set a flag, then leave the rest to the thread. Each pass of its loop lets
 * libcurl work, ends what has finished, takes over the queue, ends what was aborted or is out of
 * time, and begins what the connection limits allow. The running and waiting lists belong to that
 * thread alone and need no lock, while the mutex guards the queue and the request to clear
 * cookies.
 */
#include "engine/net/detail/transfer_worker.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/system/process.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

constexpr std::size_t kMaxConnections = 16;
constexpr int kMaxConnectionsPerHost = 6;
/// How often running transfers are checked against their deadlines. With none, the thread sleeps until it is woken
/// for a new one or for the end, so that a program left alone does not wake for the network.
constexpr int kDeadlineMilliseconds = 1000;
constexpr int kIdleMilliseconds = 24 * 60 * 60 * 1000;

void InitializeCurlOnce() {
  // The static runs the set-up once, even with several threads here, and keeps its result, so a
  // failure is thrown again at each later call.
  static const CURLcode result = Curl().curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) throw Error("The network cannot be used: {}", Curl().curl_easy_strerror(result));
}

}  // namespace

Transfer::Transfer(std::string host) : host_(std::move(host)) {
  // The usual way to trust a company's own authority; libcurl leaves reading it to the program.
  if (const char* file = std::getenv("SSL_CERT_FILE")) trustedCertificates_ = file;
}

TransferWorker::TransferWorker() {
  // Transfers are asked to send no signals, so a server that closes its end while a secure connection writes to it
  // would end the program.
  FailBrokenPipeWrites();
  InitializeCurlOnce();
  multi_ = Curl().curl_multi_init();
  // Attached to every handle, so that a cookie set in one transfer is sent by the next. It has no
  // lock functions because only the network thread uses it while that thread runs.
  cookies_ = Curl().curl_share_init();
  Curl().curl_share_setopt(cookies_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  // Started last, since Run uses both handles at once.
  thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

TransferWorker::~TransferWorker() {
  // The stop is requested before the wake: the other way round, the thread could wake, see no stop
  // and go back to sleep for as long as a day.
  thread_.request_stop();
  Curl().curl_multi_wakeup(multi_);
  thread_.join();
  // After the join nothing else touches these handles. Each leaves the multi handle before it is
  // cleaned up, and the share goes last, as libcurl refuses to free one that is still in use.
  for (const auto& [handle, transfer] : running_) {
    Curl().curl_multi_remove_handle(multi_, handle);
    Curl().curl_easy_cleanup(handle);
  }
  Curl().curl_multi_cleanup(multi_);
  Curl().curl_share_cleanup(cookies_);
}

void TransferWorker::Add(std::shared_ptr<Transfer> transfer) {
  const std::scoped_lock lock(mutex_);
  added_.push_back(std::move(transfer));
  // This may be called from any thread. A wake that comes while the thread is not polling is kept
  // and ends its next poll at once, so the transfer does not wait out the sleep.
  Curl().curl_multi_wakeup(multi_);
}

void TransferWorker::Abort(Transfer& transfer) {
  // Only an atomic flag is set here. Conclude follows later on the network thread, so the transfer
  // has not ended yet when this returns.
  transfer.aborted_ = true;
  Curl().curl_multi_wakeup(multi_);
}

void TransferWorker::ClearCookies() {
  const std::scoped_lock lock(mutex_);
  clearCookies_ = true;
}

void TransferWorker::Run(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    int stillRunning = 0;
    Curl().curl_multi_perform(multi_, &stillRunning);
    // Before the aborted ones, so that a transfer that has just finished ends with its own result.
    // It also frees connections for StartWaiting in the same pass.
    ConcludeFinished();
    TakeOrders();
    ConcludeAborted();
    ConcludeOutOfTime();
    StartWaiting();
    const bool idle = running_.empty() && waiting_.empty();
    Curl().curl_multi_poll(multi_, nullptr, 0, idle ? kIdleMilliseconds : kDeadlineMilliseconds, nullptr);
  }
}

void TransferWorker::TakeOrders() {
  const std::scoped_lock lock(mutex_);
  waiting_.splice(waiting_.end(), added_);
  // The order is reset as it is read. It is carried out before StartWaiting, so what was queued
  // along with it begins without the old cookies.
  if (!std::exchange(clearCookies_, false)) return;
  // Shared cookies can be reached only through an easy handle, so one is made for the purpose and
  // never performs a request.
  CURL* handle = Curl().curl_easy_init();
  Curl().curl_easy_setopt(handle, CURLOPT_SHARE, cookies_);
  Curl().curl_easy_setopt(handle, CURLOPT_COOKIELIST, "ALL");
  Curl().curl_easy_cleanup(handle);
}

void TransferWorker::ConcludeAborted() {
  waiting_.remove_if([](const std::shared_ptr<Transfer>& transfer) {
    if (!transfer->aborted_) return false;
    transfer->Conclude(nullptr, CURLE_ABORTED_BY_CALLBACK);
    return true;
  });
  // End erases the entry from the map, which invalidates its iterator alone, so the next one is
  // taken first.
  for (auto next = running_.begin(); next != running_.end();) {
    const auto current = next++;
    if (current->second->aborted_) End(current->first, CURLE_ABORTED_BY_CALLBACK);
  }
}

void TransferWorker::ConcludeOutOfTime() {
  const auto now = std::chrono::steady_clock::now();
  for (auto next = running_.begin(); next != running_.end();) {
    const auto current = next++;
    if (current->second->IsOutOfTime(now)) End(current->first, CURLE_OPERATION_TIMEDOUT);
  }
}

void TransferWorker::StartWaiting() {
  for (auto next = waiting_.begin(); next != waiting_.end() && running_.size() < kMaxConnections;) {
    const auto current = next++;
    // A host at its limit is passed over and does not hold up the others: of eight transfers for
    // one host followed by one for another, six begin, two stay in the list, and the ninth still
    // begins in this pass.
    if (runningPerHost_[(*current)->host_] >= kMaxConnectionsPerHost) continue;
    Begin(std::move(*current));
    waiting_.erase(current);
  }
}

void TransferWorker::Begin(std::shared_ptr<Transfer> transfer) {
  CURL* handle = Curl().curl_easy_init();
  if (!handle) return transfer->Conclude(nullptr, CURLE_OUT_OF_MEMORY);
  Curl().curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  Curl().curl_easy_setopt(handle, CURLOPT_SHARE, cookies_);
  // Without this, dropping a transfer waits for a name look-up that a dead network never answers.
  Curl().curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
  // Set before Configure, whose own options therefore have the last word.
  if (!transfer->trustedCertificates_.empty()) {
    Curl().curl_easy_setopt(handle, CURLOPT_CAINFO, transfer->trustedCertificates_.c_str());
  }
  transfer->Configure(handle);
  // Counted and entered before libcurl gets the handle, because End undoes both when adding fails.
  // The count comes first, as the next line moves the pointer away.
  ++runningPerHost_[transfer->host_];
  running_.emplace(handle, std::move(transfer));
  if (Curl().curl_multi_add_handle(multi_, handle) != CURLM_OK) End(handle, CURLE_FAILED_INIT);
}

void TransferWorker::ConcludeFinished() {
  int remaining = 0;
  while (const CURLMsg* message = Curl().curl_multi_info_read(multi_, &remaining)) {
    // The result is passed by value: the message is no longer valid once End has removed its
    // handle.
    if (message->msg == CURLMSG_DONE) End(message->easy_handle, message->data.result);
  }
}

void TransferWorker::End(CURL* handle, CURLcode result) {
  // The handle must be in the map. The local pointer keeps the transfer alive through Conclude,
  // which gets the handle out of the multi handle but still open, so that it can be asked about
  // the exchange.
  const std::shared_ptr<Transfer> transfer = std::move(running_.extract(handle).mapped());
  --runningPerHost_[transfer->host_];
  Curl().curl_multi_remove_handle(multi_, handle);
  transfer->Conclude(handle, result);
  Curl().curl_easy_cleanup(handle);
}

bool HasHadItsTime(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point startedAt,
                   std::chrono::milliseconds limit, bool flowing, std::chrono::steady_clock::time_point lastPiece,
                   std::chrono::milliseconds stall) {
  // With a limit of 600 seconds and a stall of 30, nothing is cut at 500. At 700, an exchange that
  // is not flowing is out of time, and a flowing one only if its last piece came 30 or more
  // seconds ago. A limit of 20 would shorten that gap to 20.
  if (limit <= std::chrono::milliseconds::zero() || now - startedAt < limit) return false;
  return !flowing || now - lastPiece >= std::min(limit, stall);
}

void ReachLoopbackDirectly(CURL* handle, std::string_view host) {
  // An empty proxy is none, and the environment's are not looked at.
  if (IsLoopbackHost(host)) Curl().curl_easy_setopt(handle, CURLOPT_PROXY, "");
}

void CurlLines::Add(const std::string& line) {
  // Appending returns the head of the list, which is new only for the first line. Resetting to the
  // same head later would free the list that is still in use.
  if (curl_slist* longer = Curl().curl_slist_append(lines_.get(), line.c_str()); !lines_) lines_.reset(longer);
}

}  // namespace veltora
