#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltora {

struct PatternMatch {
  std::size_t start = 0;  ///< In bytes.
  /// The whole match, then each group of the pattern; empty for one that took no part.
  std::vector<std::string> groups;

  const std::string& Text() const { return groups.at(0); }
};

enum class PatternCase { Exact, Ignore };

/// A compiled regular expression in Perl's notation, with Unicode classes. Searches are unanchored. One that
/// backtracks beyond a fixed limit throws instead of hanging. Cheap to copy, and safe to use from any thread.
class Pattern {
 public:
  /// Throws when `expression` does not parse.
  explicit Pattern(std::string_view expression, PatternCase letterCase = PatternCase::Exact);
  /// The same, but compiled only the first time that the application asks for it. Main thread only.
  static Pattern Cached(std::string_view expression, PatternCase letterCase = PatternCase::Exact);

  bool IsMatch(std::string_view text) const;
  std::optional<PatternMatch> Find(std::string_view text) const;
  std::vector<PatternMatch> FindAll(std::string_view text) const;

  /// Replaces every match. In `replacement`, "$1", "${1}" and "${name}" stand for a group, "$&" for the match and
  /// "$$" for a dollar; anything else stands for itself.
  std::string Replace(std::string_view text, std::string_view replacement) const;
  std::string Replace(std::string_view text, const std::function<std::string(const PatternMatch&)>& replace) const;

 private:
  struct Code;

  std::optional<PatternMatch> FindFrom(std::string_view text, std::size_t offset) const;
  std::string Substitute(const PatternMatch& match, std::string_view replacement) const;

  std::shared_ptr<const Code> code_;
};

}  // namespace veltora
