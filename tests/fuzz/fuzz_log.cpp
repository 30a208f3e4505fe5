// Lines for the log, which quote addresses as they were given: what reaches the log keeps no password that stood before
// a host (a user name alone may stay), and a line without an address reaches it as it is.
#include <algorithm>

#include "engine/core/log.h"
#include "fuzz_support.h"

using namespace veltora;

namespace {

/// Where an address's host and what stands before it end, as a logged line quotes it.
constexpr std::string_view kAddressEnds = "/?#\" \t\r\n<>'";

/// Whether `kept` is `given` with some of its characters left out, in their order.
bool LeavesOutOnly(std::string_view given, std::string_view kept) {
  std::size_t at = 0;
  for (const char c : kept) {
    at = given.find(c, at);
    if (at == given.npos) return false;
    ++at;
  }
  return true;
}

}  // namespace

VELTORA_FUZZ_TARGET(log) {
  std::string logged;
  const LogSink previous = ReplaceLogSink([&](LogLevel, std::string_view line) { logged = line; });
  Log(LogLevel::Info, text);
  ReplaceLogSink(previous);

  if (text.find("://") == text.npos && logged != text) throw Error("A line without an address was changed");
  if (!LeavesOutOnly(text, logged)) throw Error("The log added to a line");
  for (std::size_t scheme = logged.find("://"); scheme != logged.npos; scheme = logged.find("://", scheme + 1)) {
    const std::size_t hostStart = scheme + 3;
    const std::size_t hostEnd = std::min(logged.find_first_of(kAddressEnds, hostStart), logged.size());
    const std::string_view authority = std::string_view(logged).substr(hostStart, hostEnd - hostStart);
    const std::size_t at = authority.rfind('@');
    if (at != authority.npos && authority.substr(0, at).find(':') != authority.npos) {
      throw Error("A password before a host reached the log: {}", logged);
    }
  }
}
