#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text/date_time.h"

namespace veltora {

inline constexpr std::string_view kFileScheme = "file://";

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct Credentials {
  std::string user;
  std::string password;
};

enum class HttpMethod { Get, Head, Post };

struct HttpRequest {
  /// "http://" or "https://" (spaces and accents are escaped on the way out), or "file://" and a raw, unescaped path.
  std::string url;
  HttpMethod method = HttpMethod::Get;
  HttpFields headers;
  /// What a POST carries: `form`, URL-encoded, when it has fields, and otherwise `body` as it is.
  HttpFields form;
  std::string body;
  /// Given to the addressed host alone, when it asks for basic or digest authentication.
  std::optional<Credentials> credentials;
  float connectTimeoutSeconds = 60;
  /// For the whole exchange, from the moment it has a connection to use; 0 or less for none. An answer of a known
  /// length that still arrives, each piece within the shorter of this and `stallSeconds`, is not given up.
  float timeoutSeconds = 600;
  /// A transfer that moves less than a byte a second for this long has stalled, and ends as `TimedOut`.
  int stallSeconds = 30;
  /// When set, a 2xx body is streamed to this new file in place of `HttpResponse::body`. The file is complete and
  /// synced when the request ends well, and is removed when it does not.
  std::filesystem::path downloadFile;
};

/// `Finished` means that a whole answer arrived, whatever its status.
enum class HttpState { Processing, Finished, Error, Aborted, ConnectionTimedOut, TimedOut };

/// What went wrong on the way, in the terms that a person can act on.
enum class HttpFailure {
  None,              ///< The network had no part in it: an answer came, or the failure was elsewhere.
  CannotConnect,     ///< Nothing took the connection.
  HostNotFound,      ///< The server's name led to no address.
  NoAnswer,          ///< The server took too long to answer at all.
  StoppedAnswering,  ///< The server answered, then went quiet.
  ConnectionCut,     ///< The connection closed before the answer was whole.
  NotTrusted,        ///< The secure connection could not be made, or its certificate is not trusted.
  Other,
};

struct HttpResponse {
  HttpState state = HttpState::Processing;
  int status = -1;  ///< -1 without an answer.
  std::string statusMessage;
  HttpFields headers;  ///< Those of the last answer, after any redirects.
  std::string body;
  /// Why the request failed, an error status included, in the words of the network library and with its code; for
  /// the log. Never empty then, and never holds the URL.
  std::string error;
  /// Set when the network failed the request.
  HttpFailure failure = HttpFailure::None;
  /// The failure lay in writing `downloadFile`, not in the network.
  bool storeFailed = false;
  /// The host, in lower case, that gave the last answer, after any redirects; empty for a file.
  std::string host;
  /// Every answer on the way came over HTTPS, the redirects' too, so that no network can have answered in the place of
  /// a host, nor led elsewhere in its name: the last answer's host is the one that the first sent it to.
  bool isSecuredThroughout = false;

  /// The request ended without a whole answer.
  bool IsNetworkError() const { return state != HttpState::Processing && state != HttpState::Finished; }
  /// Status 200 to 299, or 304.
  bool IsSuccess() const { return (status >= 200 && status < 300) || status == 304; }
  /// The first header of that name, in any case; empty when there is none.
  std::string Header(std::string_view name) const;
  /// The length of the file that the answer carries, as its Content-Length header says: 0 when that is absent or not a
  /// number, or measures the file packed (Content-Encoding), which is then unpacked to a length of its own.
  std::int64_t ContentLength() const;
  /// The Last-Modified header; the earliest date when it is absent or unreadable.
  DateTime LastModified() const;
  /// The body as UTF-8, without a byte-order mark.
  std::string Text() const;
};

/// Why the request failed, told to a person in the interface's language: a few words on what happened and what can be
/// done. None when the network had no part in the failure, nor the server's refusal, and `error` says it best.
std::optional<std::string> FailureForPeople(const HttpResponse& response);

/// `bytes` as a text: without the byte-order mark that they may start with.
std::string BytesAsText(std::string_view bytes);

/// Whether an answer of `contentType`, a Content-Type header, is a web page.
bool IsWebPageType(std::string_view contentType);
/// Whether bytes sent as `contentType` that begin with `start` are a web page: what a network that wants its own page
/// seen first, as a hotel's does until its terms are accepted, sends in place of whatever was asked for.
bool IsWebPage(std::string_view contentType, std::string_view start);

/// "name=value&name=value", percent-encoded.
std::string EncodeForm(const HttpFields& fields);

/// Whether `url` is a well-formed address that a request can be sent to.
bool IsRequestUrl(const std::string& url);

/// Puts "file://" in front of a text that has no "://".
std::string ToUrl(std::string_view urlOrPath);

}  // namespace veltora
