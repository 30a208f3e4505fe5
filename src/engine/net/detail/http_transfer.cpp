#include "engine/net/detail/http_transfer.h"

#include <fmt/chrono.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <new>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/maths.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

constexpr const char* kWebProtocols = "http,https";
constexpr long kMaxRedirects = 20;
constexpr long kPieceBytes = 256 << 10;

/// Escapes, after the host, what no URL may hold. Escapes that are already there stay as they are.
std::string EscapeForWire(std::string_view url) {
  const std::size_t hostStart = std::min(url.find("://"), url.size()) + 3;
  const std::size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
  return std::string(url.substr(0, hostEnd)) + EscapeUrl(url.substr(hostEnd));
}

/// Whether the answer says how many bytes it sends, packed or not: then it ends by itself, however slowly they come.
bool AnnouncesItsLength(const HttpResponse& answer) {
  const std::string text = answer.Header("Content-Length");
  std::int64_t length = 0;
  const char* end = text.data() + text.size();
  return !text.empty() && std::from_chars(text.data(), end, length).ptr == end && length > 0;
}

HttpState StateAfter(CURL* handle, CURLcode failure) {
  if (failure == CURLE_ABORTED_BY_CALLBACK) return HttpState::Aborted;
  if (failure != CURLE_OPERATION_TIMEDOUT) return HttpState::Error;
  long bytesSent = 0;
  Curl().curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &bytesSent);
  return bytesSent == 0 ? HttpState::ConnectionTimedOut : HttpState::TimedOut;
}

HttpFailure FailureOf(HttpState state, CURLcode failure) {
  if (state == HttpState::ConnectionTimedOut) return HttpFailure::NoAnswer;
  if (state == HttpState::TimedOut) return HttpFailure::StoppedAnswering;
  switch (failure) {
    case CURLE_COULDNT_CONNECT:
      return HttpFailure::CannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpFailure::HostNotFound;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return HttpFailure::ConnectionCut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpFailure::NotTrusted;
    default:
      return HttpFailure::Other;
  }
}

}  // namespace

std::optional<std::string> WebHostOf(const std::string& url) {
  const std::optional<UrlPieces> pieces = SplitUrl(url);
  if (!pieces || pieces->host.empty() || (pieces->scheme != "http" && pieces->scheme != "https")) return std::nullopt;
  return fmt::format("{}:{}", pieces->host, pieces->port.value_or(0));
}

HttpTransfer::HttpTransfer(HttpRequest request)
    : Transfer(WebHostOf(request.url).value_or("")), request_(std::move(request)) {}

void HttpTransfer::Configure(CURL* handle) {
  const std::optional<UrlPieces> asked = SplitUrl(request_.url);
  securedSoFar_ = asked && asked->scheme == "https";
  Curl().curl_easy_setopt(handle, CURLOPT_URL, EscapeForWire(request_.url).c_str());
  if (const std::optional<UrlPieces> pieces = SplitUrl(request_.url)) ReachLoopbackDirectly(handle, pieces->host);
  Curl().curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kWebProtocols);
  Curl().curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
  Curl().curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  Curl().curl_easy_setopt(handle, CURLOPT_USERAGENT, "Veltora");
  // Files are asked for as they are stored. A server that compresses them all the same has its answer decoded, so
  // that what is kept is the file and not its packing; one packed in a way that cannot be undone fails.
  Curl().curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "identity");
  Curl().curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
  Curl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long{ToInt(request_.connectTimeoutSeconds * 1000)});
  // The limit for the whole exchange is kept by IsOutOfTime, since libcurl's would cut a long file that still arrives.
  startedAt_ = std::chrono::steady_clock::now();
  Curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  Curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long{std::max(request_.stallSeconds, 1)});
  Curl().curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kPieceBytes);
  Curl().curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  Curl().curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
  Curl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBodyPiece);
  Curl().curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
  if (request_.credentials) {
    Curl().curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
    Curl().curl_easy_setopt(handle, CURLOPT_USERNAME, request_.credentials->user.c_str());
    Curl().curl_easy_setopt(handle, CURLOPT_PASSWORD, request_.credentials->password.c_str());
  }
  for (const auto& [name, value] : request_.headers) headerLines_.Add(fmt::format("{}: {}", name, value));
  ConfigureMethod(handle);
  Curl().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerLines_.Get());
}

void HttpTransfer::ConfigureMethod(CURL* handle) {
  if (request_.method == HttpMethod::Head) Curl().curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  if (request_.method != HttpMethod::Post) return;

  const auto isContentType = [](const auto& header) { return EqualsIgnoreCase(header.first, "Content-Type"); };
  if (!request_.form.empty()) {
    request_.body = EncodeForm(request_.form);
  } else if (!request_.body.empty() && std::ranges::none_of(request_.headers, isContentType)) {
    headerLines_.Add("Content-Type: application/octet-stream");
  }
  Curl().curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
  Curl().curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request_.body.data());
}

bool HttpTransfer::IsOutOfTime(std::chrono::steady_clock::time_point now) const {
  using Milliseconds = std::chrono::milliseconds;
  // An answer of a known length that is still coming ends by itself.
  return HasHadItsTime(now, startedAt_, Milliseconds{ToInt<std::int64_t>(double{request_.timeoutSeconds} * 1000)},
                       endsByItself_ && downloaded_ > 0, lastArrival_,
                       Milliseconds{std::max(request_.stallSeconds, 1) * std::int64_t{1000}});
}

std::size_t HttpTransfer::OnHeaderLine(char* data, std::size_t, std::size_t size, void* transfer) {
  auto& self = *static_cast<HttpTransfer*>(transfer);
  self.heard_ = true;
  // Nothing may be thrown through the library, nor out of the network's thread, which would end the program.
  try {
    self.ReadHeaderLine(Trim({data, size}));
    return size;
  } catch (const std::bad_alloc&) {
    self.headError_ = "There is not enough memory for the server's answer";
  } catch (const std::exception& error) {
    self.headError_ = error.what();
  }
  return 0;
}

void HttpTransfer::ReadHeaderLine(std::string_view line) {
  if (line.empty()) {
    headEnded_ = true;
  } else if (line.starts_with("HTTP/")) {
    // Each redirect and each challenge starts a new answer.
    response_ = {};
    headEnded_ = false;
    const std::string rest = Trim(line.substr(std::min(line.find(' '), line.size())));
    const char* end = rest.data() + rest.size();
    response_.statusMessage = Trim({std::from_chars(rest.data(), end, response_.status).ptr, end});
    if (response_.statusMessage.empty()) response_.statusMessage = fmt::format("Status {}", response_.status);
  } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    const auto& [name, value] = response_.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    // A redirect to a path keeps the scheme that it came by.
    if (response_.status / 100 == 3 && EqualsIgnoreCase(name, "Location")) {
      if (const std::optional<UrlPieces> next = SplitUrl(value))
        securedSoFar_ = securedSoFar_ && next->scheme == "https";
    }
  }
}

std::size_t HttpTransfer::OnBodyPiece(char* data, std::size_t, std::size_t size, void* transfer) {
  auto& self = *static_cast<HttpTransfer*>(transfer);
  try {
    self.Receive({data, size});
    return size;
  } catch (const std::exception& error) {
    self.storeError_ = error.what();
    return CURL_WRITEFUNC_ERROR;
  }
}

void HttpTransfer::Receive(std::string_view piece) {
  if (downloaded_ == 0) {
    total_ = response_.ContentLength();
    endsByItself_ = AnnouncesItsLength(response_);
  }
  if (StreamsToFile()) {
    File().Append(piece);
  } else {
    response_.body += piece;
  }
  downloaded_ += std::ssize(piece);
  lastArrival_ = std::chrono::steady_clock::now();
}

bool HttpTransfer::StreamsToFile() const {
  return !request_.downloadFile.empty() && request_.method != HttpMethod::Head && response_.status / 100 == 2;
}

DownloadFile& HttpTransfer::File() { return file_ ? *file_ : file_.emplace(request_.downloadFile); }

void HttpTransfer::Conclude(CURL* handle, CURLcode result) {
  // A connection that closes in the middle of the head ends the transfer without an error from libcurl.
  if (!headError_.empty()) {
    Fail(HttpState::Error, headError_);
  } else if (result == CURLE_OK && !headEnded_) {
    Fail(HttpState::Error, "The server's answer was cut short", false, HttpFailure::ConnectionCut);
  } else if (result != CURLE_OK && !storeError_.empty()) {
    Fail(StateAfter(handle, result), storeError_, true);
  } else if (result != CURLE_OK) {
    // The detailed text of libcurl is left out: it can quote the URL, and with it a key or a password.
    const HttpState state = StateAfter(handle, result);
    Fail(state, fmt::format("{} (code {})", Curl().curl_easy_strerror(result), static_cast<int>(result)), false,
         state == HttpState::Aborted ? HttpFailure::None : FailureOf(state, result));
  } else {
    NoteAnsweringHost(handle);
    if (StreamsToFile()) {
      // Waiting for the disk must not hold up the other transfers.
      RunOnOwnThread([this] { Finish(); });
    } else {
      Finish();
    }
  }
}

void HttpTransfer::NoteAnsweringHost(CURL* handle) {
  // The host as the request named it, unless a redirect led elsewhere: libcurl's spelling of it may differ.
  long redirects = 0;
  char* last = nullptr;
  std::string url = request_.url;
  if (Curl().curl_easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK && redirects > 0 &&
      Curl().curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &last) == CURLE_OK && last != nullptr) {
    url = last;
  }
  const std::optional<UrlPieces> pieces = SplitUrl(url);
  if (pieces) response_.host = pieces->host;
  response_.isSecuredThroughout = securedSoFar_ && pieces && pieces->scheme == "https";
}

void HttpTransfer::RunOnOwnThread(const std::function<void()>& work) {
  try {
    finishing_ = std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    // Without a thread to spare, the other transfers wait for this one.
    work();
  }
}

void HttpTransfer::Finish() {
  try {
    if (StreamsToFile()) File().Keep();
  } catch (const std::exception& error) {
    return Fail(HttpState::Error, error.what(), true);
  }
  file_.reset();
  response_.state = HttpState::Finished;
  if (!response_.IsSuccess()) response_.error = fmt::format("HTTP {} {}", response_.status, response_.statusMessage);
  ended_ = true;
}

void HttpTransfer::Fail(HttpState state, std::string error, bool storeFailed, HttpFailure failure) {
  file_.reset();
  response_ = {.state = state, .error = std::move(error), .failure = failure, .storeFailed = storeFailed};
  ended_ = true;
}

void HttpTransfer::StartReadingLocalFile() {
  RunOnOwnThread([this] { ReadLocalFile(); });
}

void HttpTransfer::ReadLocalFile() {
  try {
    CopyLocalFile(request_.url.substr(kFileScheme.size()));
  } catch (const std::exception& error) {
    return Fail(IsAborted() ? HttpState::Aborted : HttpState::Error, error.what());
  }
  Finish();
}

void HttpTransfer::CopyLocalFile(const std::filesystem::path& path) {
  struct stat facts{};
  if (stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) throw Error("The file does not exist");
  response_.status = 200;
  response_.statusMessage = "OK";
  response_.headers = {{"Content-Length", std::to_string(facts.st_size)},
                       {"Last-Modified", fmt::format("{:%d %b %Y %T} GMT", fmt::gmtime(facts.st_mtime))}};
  if (request_.method == HttpMethod::Head) return;

  if (!StreamsToFile()) response_.body.reserve(facts.st_size);
  std::ifstream file(path, std::ios::binary);
  std::vector<char> piece(std::min<std::int64_t>(kPieceBytes, facts.st_size + 1));
  while (file.read(piece.data(), std::ssize(piece)).gcount() > 0) {
    if (IsAborted()) throw Error("The request was aborted");
    Receive({piece.data(), static_cast<std::size_t>(file.gcount())});
  }
  if (!file.eof()) throw Error("The file cannot be read");
}

}  // namespace veltora
