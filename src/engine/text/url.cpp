#include "engine/text/url.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>

#include <charconv>

#include "engine/text/numbers.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kReserved = ":/?#[]@!$&'()*+,;=";

bool IsOneOf(char c, std::string_view characters) { return characters.find(c) != characters.npos; }
bool IsUnreserved(char c) { return IsOneOf(c, kLetters) || IsOneOf(c, "0123456789-_.~"); }

/// The byte that an escape at the start of `text` stands for.
std::optional<char> LeadingEscape(std::string_view text) {
  if (text.size() < 3 || text.front() != '%') return std::nullopt;
  std::uint8_t byte = 0;
  if (std::from_chars(text.data() + 1, text.data() + 3, byte, 16).ptr != text.data() + 3) return std::nullopt;
  return static_cast<char>(byte);
}

std::string Escape(std::string_view text, bool isWholeUrl) {
  std::string escaped;
  for (; !text.empty(); text.remove_prefix(1)) {
    const char c = text.front();
    if (IsUnreserved(c) || (isWholeUrl && (IsOneOf(c, kReserved) || LeadingEscape(text)))) {
      escaped += c;
    } else {
      escaped += fmt::format("%{:02X}", static_cast<std::uint8_t>(c));
    }
  }
  return escaped;
}

/// Cuts `text` at `delimiterAt` and returns what followed the delimiter.
std::string_view CutTail(std::string_view& text, std::size_t delimiterAt) {
  if (delimiterAt == text.npos) return {};
  const std::string_view tail = text.substr(delimiterAt + 1);
  text = text.substr(0, delimiterAt);
  return tail;
}

bool ReadAuthority(std::string_view authority, UrlPieces& pieces) {
  if (const std::size_t at = authority.rfind('@'); at != authority.npos) {
    pieces.user = authority.substr(0, at);
    authority.remove_prefix(at + 1);
  }
  const std::string_view port =
      CutTail(authority, authority.find(':', authority.starts_with('[') ? authority.find(']') : 0));
  pieces.host = ToLowerAscii(authority);
  pieces.port = ParseInt(port);
  return port.empty() || (pieces.port >= 0 && pieces.port <= 65535);
}

}  // namespace

std::string EscapeUrlComponent(std::string_view text) { return Escape(text, false); }
std::string EscapeUrl(std::string_view url) { return Escape(url, true); }

std::string UnescapeUrl(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const std::optional<char> escaped = LeadingEscape(text);
    plain += escaped.value_or(text.front());
    text.remove_prefix(escaped ? 3 : 1);
  }
  return plain;
}

bool HasScheme(std::string_view reference) {
  const std::size_t colon = reference.find(':');
  return colon != reference.npos && colon > 0 && IsOneOf(reference.front(), kLetters) &&
         reference.substr(0, colon).find_first_of("/\\?#") == reference.npos;
}

std::optional<UrlPieces> SplitUrl(std::string_view url) {
  const std::size_t colon = url.find_first_not_of(std::string(kLetters) + "0123456789+-.");
  if (colon == url.npos || url[colon] != ':' || !IsOneOf(url.front(), kLetters)) return std::nullopt;
  UrlPieces pieces{.scheme = ToLowerAscii(url.substr(0, colon))};
  url.remove_prefix(colon + 1);
  pieces.fragment = CutTail(url, url.find('#'));
  pieces.query = CutTail(url, url.find('?'));
  if (url.starts_with("//")) {
    const std::size_t pathAt = std::min(url.find('/', 2), url.size());
    if (!ReadAuthority(url.substr(2, pathAt - 2), pieces)) return std::nullopt;
    url.remove_prefix(pathAt);
  }
  pieces.path = url;
  return pieces;
}

std::string WithoutPassword(std::string_view url) {
  const std::size_t start = url.find("://");
  if (start == url.npos || url.find_first_of("/?#") < start) return std::string(url);
  const std::size_t hostStart = start + 3;
  const std::string_view authority = url.substr(hostStart, url.find_first_of("/?#", hostStart) - hostStart);
  const std::size_t at = authority.rfind('@');
  const std::size_t colon = at == authority.npos ? authority.npos : authority.substr(0, at).find(':');
  if (colon == authority.npos) return std::string(url);
  return std::string(url.substr(0, hostStart + colon)).append(url.substr(hostStart + at));
}

bool IsLoopbackHost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string name = ToLowerAscii(host.substr(0, host.find('%')));  // Without the zone of an IPv6 address.
  if (name == "localhost" || name.ends_with(".localhost")) return true;
  // An address in numbers, dotted or not, in decimal, octal or hexadecimal, as URLs take one; the check of the
  // characters keeps out what the system's reader would pass over after a blank.
  in_addr four{};
  if (!name.empty() && name.find_first_not_of("0123456789abcdefx.") == name.npos &&
      inet_aton(name.c_str(), &four) != 0) {
    return (ntohl(four.s_addr) >> 24) == 127;
  }
  in6_addr six{};
  if (inet_pton(AF_INET6, name.c_str(), &six) != 1) return false;
  return IN6_IS_ADDR_LOOPBACK(&six) || (IN6_IS_ADDR_V4MAPPED(&six) && six.s6_addr[12] == 127);
}

}  // namespace veltora
