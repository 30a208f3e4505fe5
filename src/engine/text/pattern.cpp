/*
 * Compiles and runs regular expressions over UTF-8 text through PCRE2, whose functions are looked
 * up at run time. The constructor rewrites the word classes, compiles the result and sets the
 * limits that bound a match. All searching goes through `FindFrom`: `FindAll` repeats it with a
 * moving offset, and `Replace` joins the text between those matches with what a callback or
 * `Substitute` gives. A pattern that cannot compile and a search that fails both throw, so an
 * empty result means that nothing matched.
 */
#include "engine/text/pattern.h"

// Has to come before the header, which picks the 8-bit functions by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"
#include "engine/core/slots.h"
#include "engine/text/numbers.h"
#include "engine/text/unicode.h"

namespace veltora {
namespace {

// Reaching this or the heap limit ends a search with an error, which `FindFrom` throws; it is not
// reported as "no match".
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kHeapLimitKilobytes = 64 * 1024;
constexpr std::size_t kMostCachedPatterns = 256;

// Opened when the first pattern is made, like every library that a start need not bind. The header names each
// function after its code unit width, so the name to look up is the one that the function's name stands for.
struct PcreLibrary {
// One list both declares the pointers and looks them up, so a function called through `Pcre()` has
// to be added here.
#define VELTORA_PCRE_FUNCTIONS(X)         \
  X(pcre2_code_free)                      \
  X(pcre2_compile)                        \
  X(pcre2_get_error_message)              \
  X(pcre2_get_ovector_count)              \
  X(pcre2_get_ovector_pointer)            \
  X(pcre2_match)                          \
  X(pcre2_match_context_create)           \
  X(pcre2_match_context_free)             \
  X(pcre2_match_data_create_from_pattern) \
  X(pcre2_match_data_free)                \
  X(pcre2_set_heap_limit)                 \
  X(pcre2_set_match_limit)                \
  X(pcre2_substring_number_from_name)
  VELTORA_PCRE_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};
// The extra step lets the preprocessor expand `name` first. A direct #name in the macro below
// would give "pcre2_match" without the "_8" that the library exports.
#define VELTORA_PCRE_NAME(name) #name
#define VELTORA_PCRE_FIND(name) library.Find(VELTORA_PCRE_NAME(name), functions.name);

const PcreLibrary& Pcre() {
  static const LibraryFunctions<PcreLibrary> pcre(
      "No pattern can be used", {"libpcre2-8.so.0"},
      [](const SharedLibrary& library, PcreLibrary& functions) { VELTORA_PCRE_FUNCTIONS(VELTORA_PCRE_FIND) });
  return pcre.Get();
}

// An empty view may hold a null pointer, so it is replaced by a literal. The result need not end
// in a zero: callers pass the length along, or a string that does.
PCRE2_SPTR Units(std::string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data()); }

std::string ErrorText(int code) {
  char text[256] = {};
  Pcre().pcre2_get_error_message(code, reinterpret_cast<PCRE2_UCHAR*>(text), sizeof text);
  return text;
}

// The letter case is part of the key, since it is compiled into the pattern.
struct PatternCache {
  std::map<std::pair<std::string, PatternCase>, Pattern> patterns;
};

/// The group that the text after a '$' names, and how long that text is.
std::pair<std::string_view, std::size_t> GroupName(std::string_view text) {
  if (text.starts_with('&')) return {"0", 1};
  const std::size_t close = text.find('}');
  if (text.starts_with('{') && close != text.npos) return {text.substr(1, close - 1), close + 1};
  // Takes as many digits as there are: "$12" is group 12, and "${1}2" is group 1 followed by a 2.
  // When no digit follows, the name is empty and matches no group.
  const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
  return {digits, digits.size()};
}

constexpr std::string_view kWordMarks = "\\p{M}\\p{Pc}";

/// The expression with \w and \W as Unicode counts a word character: a letter with the marks that follow it (an
/// accent written apart, the vowel signs of Indic scripts, Arabic vowels), a digit or a connector such as the
/// underscore. The library's own class leaves the marks out, so that a name typed in those scripts would fail a
/// pattern of word characters.
std::string WithMarksInWords(std::string_view expression) {
  std::string written;
  bool inClass = false;
  for (std::size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    const char next = i + 1 < expression.size() ? expression[i + 1] : '\0';
    // Quoted text is copied untouched up to "\E", or to the end when that is missing. A "\w" in it
    // means the two characters.
    if (c == '\\' && next == 'Q') {
      const std::size_t end = expression.find("\\E", i + 2);
      const std::size_t stop = end == expression.npos ? expression.size() : end + 2;
      written += expression.substr(i, stop - i);
      i = stop - 1;
    } else if (c == '\\' && next == 'w') {
      // Inside a set the marks join its members, so "[\w-]" becomes "[\w\p{M}\p{Pc}-]". Outside, a
      // set is built around them, so that a quantifier after "\w" applies to the whole.
      written += inClass ? fmt::format("\\w{}", kWordMarks) : fmt::format("[\\w{}]", kWordMarks);
      ++i;
    } else if (c == '\\' && next == 'W' && !inClass) {
      written += fmt::format("[^\\w{}]", kWordMarks);
      ++i;
    } else if (c == '\\' && next != '\0') {
      // Copying both characters keeps an escaped backslash from pairing with a following 'w', and
      // an escaped bracket from opening a set.
      written += expression.substr(i, 2);
      ++i;
    } else if (inClass && c == '[' && (next == ':' || next == '.' || next == '=')) {
      // A class by name, such as [:alpha:], whose closing bracket does not close the set.
      const std::size_t end = expression.find(std::string{next, ']'}, i + 2);
      const std::size_t stop = end == expression.npos ? i + 1 : end + 2;
      written += expression.substr(i, stop - i);
      i = stop - 1;
    } else if (!inClass && c == '[') {
      inClass = true;
      // A bracket at the start of a set is one of its characters.
      std::size_t j = i + 1;
      // In "[^]a]" the copy takes "[^]" in one go, so the set ends at the second bracket and not
      // the first.
      if (j < expression.size() && expression[j] == '^') ++j;
      if (j < expression.size() && expression[j] == ']') ++j;
      written += expression.substr(i, j - i);
      i = j - 1;
    } else {
      if (inClass && c == ']') inClass = false;
      written += c;
    }
  }
  return written;
}

}  // namespace

// What a compiled pattern owns. The deleters are pointers from the loaded library, and
// `expression` is the text as the caller wrote it, for use in error messages.
struct Pattern::Code {
  std::string expression;
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> compiled{nullptr, Pcre().pcre2_code_free};
  std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> limits{
      Pcre().pcre2_match_context_create(nullptr), Pcre().pcre2_match_context_free};
};

Pattern::Pattern(std::string_view expression, PatternCase letterCase) {
  auto code = std::make_shared<Code>();
  code->expression = expression;
  const std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C |
                                PCRE2_ALT_BSUX | (letterCase == PatternCase::Ignore ? PCRE2_CASELESS : 0);
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  const std::string compiled = WithMarksInWords(expression);
  code->compiled.reset(Pcre().pcre2_compile(Units(compiled), compiled.size(), options, &error, &errorOffset, nullptr));
  if (!code->compiled) {
    // Where the fault lies in the expression as written.
    pcre2_code* original =
        Pcre().pcre2_compile(Units(expression), expression.size(), options, &error, &errorOffset, nullptr);
    if (original) Pcre().pcre2_code_free(original);
    throw Error("Invalid pattern \"{}\" at {}: {}", expression, errorOffset, ErrorText(error));
  }
  Pcre().pcre2_set_match_limit(code->limits.get(), kMatchLimit);
  Pcre().pcre2_set_heap_limit(code->limits.get(), kHeapLimitKilobytes);
  code_ = std::move(code);
}

Pattern Pattern::Cached(std::string_view expression, PatternCase letterCase) {
  auto& patterns = Slot<PatternCache>().patterns;
  // Clears everything instead of choosing what to drop. This happens before the lookup, so that
  // the entry returned below is not lost with the rest.
  if (patterns.size() > kMostCachedPatterns) patterns.clear();
  // Compiles only when the key is new. An invalid expression throws out of here and leaves no
  // entry behind. The caller gets a copy, which a later clearing does not touch.
  return patterns.try_emplace({std::string(expression), letterCase}, expression, letterCase).first->second;
}

bool Pattern::IsMatch(std::string_view text) const { return Find(text).has_value(); }

std::optional<PatternMatch> Pattern::Find(std::string_view text) const { return FindFrom(text, 0); }

std::optional<PatternMatch> Pattern::FindFrom(std::string_view text, std::size_t offset) const {
  const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      Pcre().pcre2_match_data_create_from_pattern(code_->compiled.get(), nullptr), Pcre().pcre2_match_data_free);
  // The whole text is passed with an offset, rather than a shortened text, so that a lookbehind or
  // "^" still sees what comes before.
  const int found =
      Pcre().pcre2_match(code_->compiled.get(), Units(text), text.size(), offset, 0, data.get(), code_->limits.get());
  if (found == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (found < 0) throw Error("The pattern \"{}\" failed: {}", code_->expression, ErrorText(found));

  const PCRE2_SIZE* bounds = Pcre().pcre2_get_ovector_pointer(data.get());
  // Sized by the groups of the pattern, not by `found`, which ends at the last group that took
  // part. The groups after that stay empty.
  PatternMatch match{bounds[0], std::vector<std::string>(Pcre().pcre2_get_ovector_count(data.get()))};
  for (int group = 0; group < found; ++group, bounds += 2) {
    // A group that took no part has two equal offsets outside the text, so this test also keeps
    // `substr` from throwing.
    if (bounds[0] < bounds[1]) match.groups[group] = text.substr(bounds[0], bounds[1] - bounds[0]);
  }
  return match;
}

std::vector<PatternMatch> Pattern::FindAll(std::string_view text) const {
  std::vector<PatternMatch> matches;
  std::size_t offset = 0;
  while (std::optional<PatternMatch> match = FindFrom(text, offset)) {
    offset = match->start + match->Text().size();
    matches.push_back(std::move(*match));
    // An empty match would be found again at the same offset, so the search moves on by one code
    // point, or ends at the end of the text. "a*" in "baa" gives "" at 0, "aa" at 1 and "" at 3.
    if (!matches.back().Text().empty()) continue;
    if (offset == text.size()) break;
    NextCodePoint(text, offset);
  }
  return matches;
}

std::string Pattern::Replace(std::string_view text, std::string_view replacement) const {
  return Replace(text, [&](const PatternMatch& match) { return Substitute(match, replacement); });
}

std::string Pattern::Replace(std::string_view text,
                             const std::function<std::string(const PatternMatch&)>& replace) const {
  std::string replaced;
  std::size_t copied = 0;
  // All matches are found in the original text first, so inserted text is not searched. "\d" in
  // "a1b2" with "<$&>" copies "a", adds "<1>", copies "b" and adds "<2>".
  for (const PatternMatch& match : FindAll(text)) {
    replaced.append(text.substr(copied, match.start - copied)).append(replace(match));
    copied = match.start + match.Text().size();
  }
  return replaced.append(text.substr(copied));
}

std::string Pattern::Substitute(const PatternMatch& match, std::string_view replacement) const {
  std::string text;
  while (!replacement.empty()) {
    if (replacement.front() == '$') {
      const auto [name, length] = GroupName(replacement.substr(1));
      // A name that is no number is looked up in the pattern, which gives a negative code when it
      // is unknown. The temporary string supplies the closing zero that the library needs.
      const int group = ParseInt(name).value_or(
          Pcre().pcre2_substring_number_from_name(code_->compiled.get(), Units(std::string(name))));
      if (group >= 0 && group < std::ssize(match.groups)) {
        text += match.groups[group];
        replacement.remove_prefix(1 + length);
        continue;
      }
    }
    text += replacement.front();
    // A '$' that names no group is kept as text, so "$7" stays as written in a pattern with two
    // groups. "$$" gives a single dollar.
    replacement.remove_prefix(replacement.starts_with("$$") ? 2 : 1);
  }
  return text;
}

}  // namespace veltora
