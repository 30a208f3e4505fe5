#include "engine/net/http_message.h"

#include <charconv>

#include "engine/net/detail/http_transfer.h"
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
  return std::from_chars(text.data(), end, length).ptr == end ? length : 0;
}

DateTime HttpResponse::LastModified() const {
  const std::time_t seconds = Curl().curl_getdate(Header("Last-Modified").c_str(), nullptr);
  return seconds == -1 ? DateTime() : DateTime::FromUnixSeconds(static_cast<double>(seconds));
}

std::string HttpResponse::Text() const { return BytesAsText(body); }

std::string BytesAsText(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  return std::string(bytes.substr(bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0));
}

bool IsWebPageType(std::string_view contentType) {
  const std::string type = ToLowerAscii(Trim(contentType.substr(0, contentType.find(';'))));
  return type == "text/html" || type == "application/xhtml+xml";
}

bool IsWebPage(std::string_view contentType, std::string_view start) {
  if (!IsWebPageType(contentType)) return false;
  const std::string text = ToLowerAscii(TrimStart(BytesAsText(start.substr(0, 256))));
  return text.starts_with("<!doctype html") || text.starts_with("<html");
}

std::string EncodeForm(const HttpFields& fields) {
  std::vector<std::string> pairs;
  for (const auto& [name, value] : fields) pairs.push_back(EscapeUrlComponent(name) + "=" + EscapeUrlComponent(value));
  return Join(pairs, "&");
}

bool IsRequestUrl(const std::string& url) { return url.starts_with(kFileScheme) || WebHostOf(url); }

std::string ToUrl(std::string_view urlOrPath) {
  return fmt::format("{}{}", Contains(urlOrPath, "://") ? "" : kFileScheme, urlOrPath);
}

}  // namespace veltora
