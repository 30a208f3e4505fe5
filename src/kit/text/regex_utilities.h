#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/text/pattern.h"

/// Checks of typed text. Case never matters.
namespace veltora::RegexUtilities {

inline constexpr std::string_view MatchEmailPattern =
    R"re((([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@)re"
    R"re(((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.)re"
    R"re(([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1})re"
    R"re(|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4}))re";

inline constexpr std::string_view MatchSitePattern =
    R"re((http|ftp|https):\/\/([\w\-_]+(?:(?:\.[\w\-_]+)+))([\w\-\.,@?^=%&amp;:/~\+#]*[\w\-\@?^=%&amp;/~\+#])?)re";

/// The text of every match, from left to right. Throws for a pattern that does not compile or backtracks without end.
std::vector<std::string> Extract(std::string_view text, std::string_view pattern);
std::vector<std::string> ExtractMails(std::string_view text);
std::vector<std::string> ExtractSites(std::string_view text);

/// Allows quoted local parts, bracketed IPv4 addresses and international domains, but no control character, so a valid
/// address is safe in a mail header. Never throws.
bool IsValidEmail(std::string_view strIn);
/// A French number, national or with the prefix 33.
bool IsValidPhoneNumber(std::string_view strIn);

/// The match's first group, then its second as an ASCII domain name, or unchanged when it cannot be one.
std::string DomainMapper(const PatternMatch& match);

}  // namespace veltora::RegexUtilities
