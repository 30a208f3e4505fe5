#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltora {

/// For a name or value inside a URL: percent-encodes all but letters, digits and "-_.~".
std::string EscapeUrlComponent(std::string_view text);
/// For a whole URL: percent-encodes only what may not appear in one, such as spaces and non-ASCII letters. Reserved
/// characters and existing escapes stay.
std::string EscapeUrl(std::string_view url);
/// Decodes "%XX"; a broken escape and '+' stay as they are.
std::string UnescapeUrl(std::string_view text);

/// The pieces of "scheme://user@host:port/path?query#fragment", still escaped and without their delimiters.
struct UrlPieces {
  std::string scheme;  ///< In lower case, like the host.
  std::string user;
  std::string host;
  std::optional<int> port;
  std::string path;
  std::string query;
  std::string fragment;
};

/// Whether a reference, as written and before its escapes are decoded, starts with a scheme: a letter and an unescaped
/// colon that no "/", "\", "?" or "#" comes before, so that "C:\a.png" has one too. "a%3Ab.bin" is a relative path.
bool HasScheme(std::string_view reference);

/// None for a text without a scheme or with an invalid port.
std::optional<UrlPieces> SplitUrl(std::string_view url);

/// The URL without the password of its user, which a kept key or a file name must not hold: "https://ann@host/a" for
/// "https://ann:secret@host/a". Any other text stays as it is.
std::string WithoutPassword(std::string_view url);

/// Whether the host of a URL (a name or an address, IPv6 in brackets or not) is this machine's loopback: "localhost"
/// and the names below it, every address of 127.0.0.0/8 in each way that one may be written ("127.1",
/// "0x7f.0.0.1"), "::1", and those of 127.0.0.0/8 mapped into IPv6. No name is looked up.
bool IsLoopbackHost(std::string_view host);

}  // namespace veltora
