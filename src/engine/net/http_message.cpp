/*
 * Reads what a response's headers and body say, and prepares the addresses and forms that requests
 * are made of. Header look-ups ignore case and give an empty text for a missing header, which the
 * length and date readers build on. For people, a failure or an error status is mapped to a term,
 * whose translation is used when there is one and its English text otherwise.
 */
#include "engine/net/http_message.h"

#include <charconv>

#include "engine/net/detail/http_transfer.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"

namespace veltora {

std::string HttpResponse::Header(std::string_view name) const {
  const auto found =
      std::ranges::find_if(headers, [&](const auto& header) { return EqualsIgnoreCase(header.first, name); });
  return found != headers.end() ? found->second : std::string();
}

std::int64_t HttpResponse::ContentLength() const {
  if (const std::string packing = Header("Content-Encoding");
      !packing.empty() && !EqualsIgnoreCase(packing, "identity")) {
    return 0;
  }
  const std::string text = Header("Content-Length");
  std::int64_t length = 0;
  const char* end = text.data() + text.size();
  // The whole text must be a number: "1024" gives 1024, while "12ab" stops at the "a" and gives 0.
  // A number too large for the type leaves `length` at its initial 0.
  return std::from_chars(text.data(), end, length).ptr == end ? length : 0;
}

DateTime HttpResponse::LastModified() const {
  // The answer is -1 for a text that cannot be read as a date.
  const std::time_t seconds = Curl().curl_getdate(Header("Last-Modified").c_str(), nullptr);
  return seconds == -1 ? DateTime() : DateTime::FromUnixSeconds(static_cast<double>(seconds));
}

std::string HttpResponse::Text() const { return BytesAsText(body); }

namespace {

// Both pointers are to string literals, so the pair can be returned and copied freely.
struct TermText {
  const char* term;
  const char* english;  ///< For an installation whose terms do not have it.
};

TermText FailureTerm(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::CannotConnect:
      return {"NET_CANNOT_CONNECT", "The server could not be reached. Check the connection."};
    case HttpFailure::HostNotFound:
      return {"NET_HOST_NOT_FOUND", "The server's address was not found. Check the connection."};
    case HttpFailure::NoAnswer:
      return {"NET_NO_ANSWER", "The server did not answer."};
    case HttpFailure::StoppedAnswering:
      return {"NET_STOPPED_ANSWERING", "The server stopped answering."};
    case HttpFailure::ConnectionCut:
      return {"NET_CONNECTION_CUT", "The connection was cut off."};
    case HttpFailure::NotTrusted:
      return {"NET_NOT_TRUSTED", "The connection is not secure: the server's certificate is not trusted."};
    case HttpFailure::None:
    case HttpFailure::Other:
      break;
  }
  return {"NET_FAILED", "The network could not be used."};
}

// The particular codes are tested first and the rest fall through: 404 is a missing file, 503 a
// problem of the server, and 400 a plain refusal.
TermText StatusTerm(int status) {
  if (status == 401 || status == 403 || status == 407) return {"HTTP_ACCESS_REFUSED", "The server refused access."};
  if (status == 404 || status == 410) return {"HTTP_NOT_FOUND", "The file is not on the server."};
  if (status >= 500) return {"HTTP_SERVER_FAILED", "The server ran into a problem."};
  return {"HTTP_REFUSED", "The server refused the request."};
}

std::string TextOf(const TermText& text) { return Localization().FindTranslation(text.term).value_or(text.english); }

}  // namespace

std::optional<std::string> FailureForPeople(const HttpResponse& response) {
  // A network failure goes before the status, since an answer that was cut off may already have
  // brought one.
  if (response.failure != HttpFailure::None) return TextOf(FailureTerm(response.failure));
  if (response.state == HttpState::Finished && !response.IsSuccess()) return TextOf(StatusTerm(response.status));
  return std::nullopt;
}

std::string BytesAsText(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  return std::string(bytes.substr(bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0));
}

bool IsWebPageType(std::string_view contentType) {
  // Parameters are cut off before comparing, so "Text/HTML; charset=utf-8" becomes "text/html".
  // Without a semicolon the whole header is taken.
  const std::string type = ToLowerAscii(Trim(contentType.substr(0, contentType.find(';'))));
  return type == "text/html" || type == "application/xhtml+xml";
}

bool IsWebPage(std::string_view contentType, std::string_view start) {
  if (!IsWebPageType(contentType)) return false;
  // The byte-order mark is removed before the blanks, as it would otherwise stand in front of them
  // and hide the tag. The first 256 bytes are enough to look at, however long `start` is.
  const std::string text = ToLowerAscii(TrimStart(BytesAsText(start.substr(0, 256))));
  return text.starts_with("<!doctype html") || text.starts_with("<html");
}

std::string EncodeForm(const HttpFields& fields) {
  std::vector<std::string> pairs;
  // Names and values are escaped before they are joined, so that an "&" or "=" within them cannot
  // be taken for a separator: "q" with "a&b" gives "q=a%26b".
  for (const auto& [name, value] : fields) pairs.push_back(EscapeUrlComponent(name) + "=" + EscapeUrlComponent(value));
  return Join(pairs, "&");
}

// A file address passes by its scheme alone; whether the file exists shows only when it is read.
bool IsRequestUrl(const std::string& url) { return url.starts_with(kFileScheme) || WebHostOf(url); }

std::string ToUrl(std::string_view urlOrPath) {
  return fmt::format("{}{}", Contains(urlOrPath, "://") ? "" : kFileScheme, urlOrPath);
}

}  // namespace veltora
