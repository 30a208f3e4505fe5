// Addresses that come from outside, as a kept key or a cache's file name is made of them: once without the password
// of their user, nothing else of them changes and no password is left; and whether their host is this machine's.
#include <cctype>

#include "engine/text/url.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(url) {
  const std::string kept = WithoutPassword(text);
  if (WithoutPassword(kept) != kept) throw Error("An address without its password loses more a second time");
  // An address of some other form, "://" after what is no scheme, may lose what looks like a password as well.
  const std::optional<UrlPieces> given = SplitUrl(text);
  if (given && text.substr(given->scheme.size() + 1).starts_with("//")) {
    IsLoopbackHost(given->host);
    const std::optional<UrlPieces> left = SplitUrl(kept);
    if (!left) throw Error("An address that was read is no address without its password");
    if (left->scheme != given->scheme || left->host != given->host || left->port != given->port ||
        left->path != given->path || left->query != given->query || left->fragment != given->fragment) {
      throw Error("Leaving out the password changed more of an address than its user");
    }
    if (left->user.find(':') != std::string::npos) throw Error("An address without its password keeps one");
    if (left->user != given->user.substr(0, given->user.find(':'))) throw Error("The user of an address changed");
  } else if (kept != text && kept.size() >= text.size()) {
    throw Error("An address changed without losing a password");
  }
  IsLoopbackHost(text);
  // A reference with a scheme is never read as a file: it starts with a letter and has its colon before any step.
  if (HasScheme(text)) {
    const std::size_t colon = text.find(':');
    if (!std::isalpha(static_cast<unsigned char>(text.front())) || colon == std::string_view::npos ||
        text.substr(0, colon).find_first_of("/\\?#") != std::string_view::npos) {
      throw Error("\"{}\" was taken for an address with a scheme", text);
    }
  }
}
