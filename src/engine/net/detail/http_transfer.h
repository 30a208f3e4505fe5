#pragma once

#include <functional>
#include <future>

#include "engine/net/detail/download_file.h"
#include "engine/net/detail/transfer_worker.h"
#include "engine/net/http_message.h"

namespace veltora {

/// The host of an http or https URL; none for any other text.
std::optional<std::string> WebHostOf(const std::string& url);

/// The background side of one request. The main thread reads the counters, and the response once `HasEnded`.
class HttpTransfer final : public Transfer {
 public:
  explicit HttpTransfer(HttpRequest request);
  ~HttpTransfer() override { MarkAborted(); }

  /// Each of these two ends the transfer without the network thread.
  void StartReadingLocalFile();
  /// The whole response is set before the main thread may take it.
  void Fail(HttpState state, std::string error, bool storeFailed = false, HttpFailure failure = HttpFailure::None);

  bool HasEnded() const { return ended_; }
  std::int64_t Downloaded() const { return downloaded_; }
  std::int64_t Total() const { return total_; }
  HttpResponse TakeResponse() { return std::move(response_); }
  /// Some of an answer came, if only a line of its head, whatever became of the transfer after.
  bool HasHeardFromServer() const { return heard_; }

 private:
  void Configure(CURL* handle) override;
  void ConfigureMethod(CURL* handle);
  void Conclude(CURL* handle, CURLcode result) override;
  void NoteAnsweringHost(CURL* handle);
  bool IsOutOfTime(std::chrono::steady_clock::time_point now) const override;

  static std::size_t OnHeaderLine(char* data, std::size_t, std::size_t size, void* transfer);
  static std::size_t OnBodyPiece(char* data, std::size_t, std::size_t size, void* transfer);
  void ReadHeaderLine(std::string_view line);
  void Receive(std::string_view piece);
  void ReadLocalFile();
  void CopyLocalFile(const std::filesystem::path& path);
  bool StreamsToFile() const;
  DownloadFile& File();
  /// Where no thread can be had, on this one.
  void RunOnOwnThread(const std::function<void()>& work);
  void Finish();

  HttpRequest request_;
  HttpResponse response_;
  CurlLines headerLines_;
  std::optional<DownloadFile> file_;
  std::string storeError_;
  std::chrono::steady_clock::time_point startedAt_;    ///< On the network thread, as is the next.
  std::chrono::steady_clock::time_point lastArrival_;  ///< When the body's last piece came.
  std::string headError_;                              ///< Why a line of the answer's head could not be kept.
  bool headEnded_ = false;                             ///< The last answer's head has come whole, up to its empty line.
  bool securedSoFar_ = false;                          ///< Each answer so far, and the way to the next, is HTTPS.
  bool endsByItself_ = false;                          ///< The answer being received has said how long it is.
  std::atomic<std::int64_t> downloaded_ = 0;
  std::atomic<std::int64_t> total_ = 0;
  std::atomic<bool> ended_ = false;
  std::atomic<bool> heard_ = false;
  std::future<void> finishing_;  ///< Last, so that it is waited for before anything that it uses goes away.
};

}  // namespace veltora
