/*
 * Writes and reads dates by a pattern, with both directions sharing one tokenizer. A format of a
 * single letter is first expanded to a full pattern, then split into runs of letters and literal
 * text. `WriteToken` turns each token into text, while `DateReader` takes each token off the front
 * of its text and builds a date from the fields. The symbols come from the culture, or from the
 * invariant one for the universal forms.
 */
#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/date_time.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

// T is no pattern letter and stands for itself. The F run with its point vanishes for a whole
// second, and K writes "Z" or an offset.
constexpr std::string_view kIsoPattern = "yyyy-MM-ddTHH:mm:ss.FFFFFFFK";

/// A run of one pattern letter, or literal text when `letter` is 0.
struct DateToken {
  char letter = 0;
  int count = 0;
  // For an F run that follows a point, this holds that point, which is written or read only along
  // with the decimals.
  std::string text;
};

// One character is the name of a standard form, and an empty format counts as "G". To use a single
// letter as a pattern, put a percent sign before it: "%d" is long enough to pass as it is, and
// `Tokenize` drops the sign.
std::string ExpandStandardForm(std::string_view format, const DateSymbols& symbols) {
  if (format.size() > 1) return std::string(format);
  switch (format.empty() ? 'G' : format.front()) {
      // clang-format off
    case 'd': return symbols.shortDate;
    case 'D': return symbols.longDate;
    case 't': return symbols.shortTime;
    case 'T': return symbols.longTime;
    case 'f': return symbols.longDate + " " + symbols.shortTime;
    case 'F': return symbols.longDate + " " + symbols.longTime;
    case 'g': return symbols.shortDate + " " + symbols.shortTime;
    case 'G': return symbols.shortDate + " " + symbols.longTime;
    case 'm': case 'M': return symbols.monthDay;
    case 'y': case 'Y': return symbols.yearMonth;
    case 's': return "yyyy-MM-ddTHH:mm:ss";
    case 'u': return "yyyy-MM-dd HH:mm:ssZ";
    case 'o': case 'O': return "yyyy-MM-ddTHH:mm:ss.fffffffK";
    case 'r': case 'R': return "ddd, dd MMM yyyy HH:mm:ss 'GMT'";
    default: throw Error("\"{}\" is not a date format", format);
      // clang-format on
  }
}

// These patterns end in a literal "GMT" or "Z", so `FormatDate` has to move the date to UTC first,
// and the names must be English whatever the culture.
bool IsUniversalForm(std::string_view format) { return format == "r" || format == "R" || format == "u"; }

// The symbols belong to the culture, which must outlive the reference.
const DateSymbols& SymbolsFor(std::string_view format, const Culture& culture) {
  return (IsUniversalForm(format) ? Culture::Invariant() : culture).Dates();
}

// "ss.FF" gives an s run of 2 and an F run of 2 that carries the point; "HH:mm" gives two runs
// with a literal colon between them.
std::vector<DateToken> Tokenize(std::string_view format, const DateSymbols& symbols) {
  const std::string pattern = ExpandStandardForm(format, symbols);
  std::vector<DateToken> tokens;
  for (std::size_t at = 0; at < pattern.size();) {
    const char c = pattern[at++];
    if (Contains("yMdHhmsfFtzK", {&c, 1})) {
      const std::size_t end = std::min(pattern.find_first_not_of(c, at), pattern.size());
      tokens.push_back({c, static_cast<int>(end - at) + 1});
      at = end;
    } else if (c == '\'' || c == '"') {
      // Without a closing quote, the literal takes the rest of the pattern, and the step after it
      // ends the loop.
      tokens.push_back({.text = pattern.substr(at, pattern.find(c, at) - at)});
      at += tokens.back().text.size() + 1;
    } else if (c == '\\') {
      // A backslash makes the next character literal; at the very end of the pattern it gives an
      // empty text.
      tokens.push_back({.text = pattern.substr(at++, 1)});
    } else if (c == '.' && pattern[at] == 'F') {
      // The point goes with its optional decimals.
      const std::size_t end = std::min(pattern.find_first_not_of('F', at), pattern.size());
      tokens.push_back({'F', static_cast<int>(end - at), "."});
      at = end;
    } else if (c != '%') {
      tokens.push_back({.text = c == '/' ? symbols.dateSeparator : std::string{c}});
    }
  }
  return tokens;
}

// For -330 minutes, a count of 1 gives "-5", 2 gives "-05" and 3 gives "-05:30". The sign is
// written apart from the hours, since -30 minutes has zero hours and would lose it.
std::string WriteOffset(int minutes, int count) {
  const std::string hours =
      fmt::format("{}{:0{}}", minutes < 0 ? '-' : '+', std::abs(minutes) / 60, std::min(count, 2));
  return count < 3 ? hours : fmt::format("{}:{:02}", hours, std::abs(minutes) % 60);
}

// Cuts or pads and never rounds: 120000 microseconds give "120" for "fff" and "1200000" for seven
// letters. F then drops the zeros at the end, and with no digits left the point goes too.
std::string WriteDecimals(const DateToken& token, int microsecond) {
  std::string digits = fmt::format("{:06}", microsecond);
  digits.resize(token.count, '0');
  if (token.letter == 'F') digits = TrimEnd(digits, "0");
  return digits.empty() ? digits : token.text + digits;
}

std::string WriteToken(const DateToken& token, DateTime date, const DateSymbols& symbols) {
  const DateFields fields = date.Fields();
  // Pads to two digits at most: 5 is "5" for one letter and "05" for two.
  const auto number = [&](int value) { return fmt::format("{:0{}}", value, std::min(token.count, 2)); };
  switch (token.letter) {
    case 'y':
      return token.count <= 2 ? number(fields.year % 100) : fmt::format("{:0{}}", fields.year, token.count);
    case 'M':
      if (token.count <= 2) return number(fields.month);
      return (token.count == 3 ? symbols.shortMonths : symbols.months).at(fields.month - 1);
    case 'd':
      if (token.count <= 2) return number(fields.day);
      return (token.count == 3 ? symbols.shortDays : symbols.days).at(date.DayOfWeek());
    case 'H':
      return number(fields.hour);
    case 'h':
      // Hour 0 becomes 12, 12 stays 12, and 13 becomes 1.
      return number((fields.hour + 11) % 12 + 1);
    case 'm':
      return number(fields.minute);
    case 's':
      return number(fields.second);
    case 'f':
    case 'F':
      return WriteDecimals(token, fields.microsecond);
    case 't':
      return fields.hour < 12 ? symbols.am : symbols.pm;
    case 'z':
      return WriteOffset(fields.offsetMinutes, token.count);
    case 'K':
      return fields.offsetMinutes == 0 ? "Z" : WriteOffset(fields.offsetMinutes, 3);
    default:
      return token.text;
  }
}

// Reads one text, once: every token shortens `text_`, and a failure is only noted in `failed_`, so
// the remaining tokens still run and must cope with text that does not fit. The text and the
// symbols must outlive the reader.
class DateReader {
 public:
  DateReader(std::string_view text, const DateSymbols& symbols) : text_(text), symbols_(symbols) {}

  std::optional<DateTime> Read(const std::vector<DateToken>& tokens) {
    for (const DateToken& token : tokens) ReadToken(token);
    // Text left over after the last token is as much a failure as a token that did not match.
    if (failed_ || !text_.empty()) return std::nullopt;
    // Waits until all tokens are read, as the marker may stand before the hour. 12 AM becomes 0,
    // 12 PM stays 12 and 3 PM becomes 15; an hour above 12 is already one of the full day and is
    // kept.
    if (afternoon_ && fields_.hour <= 12) fields_.hour = fields_.hour % 12 + (*afternoon_ ? 12 : 0);
    return DateTime::FromFields(fields_);
  }

 private:
  void ReadToken(const DateToken& token) {
    switch (token.letter) {
      case 'y':
        fields_.year = Number(token.count, std::max(token.count, 2));
        // Two-digit years run from 1950 to 2049: "49" is 2049 and "50" is 1950.
        if (token.count <= 2) fields_.year += fields_.year < 50 ? 2000 : 1900;
        break;
      case 'M':
        fields_.month = token.count <= 2 ? Number(token.count, 2)
                                         : Name(token.count == 3 ? symbols_.shortMonths : symbols_.months) + 1;
        break;
      case 'd':
        if (token.count <= 2) fields_.day = Number(token.count, 2);
        // The weekday's name has to be there, but it is not compared with the date.
        if (token.count > 2) Name(token.count == 3 ? symbols_.shortDays : symbols_.days);
        break;
      case 'H':
      case 'h':
        fields_.hour = Number(token.count, 2);
        break;
      case 'm':
        fields_.minute = Number(token.count, 2);
        break;
      case 's':
        fields_.second = Number(token.count, 2);
        break;
      case 'f':
      case 'F':
        // A missing point before F skips the decimals without failing. Without a point the text is
        // empty, which `Take` accepts. An f run needs exactly its count of digits, while F takes
        // however many there are.
        if (Take(token.text)) ReadDecimals(token.letter == 'f' ? token.count : 0);
        break;
      case 't':
        afternoon_ = Name(std::array{symbols_.am, symbols_.pm}) == 1;
        break;
      case 'z':
      case 'K':
        if (token.letter == 'z') {
          ReadOffset(token.count);
        } else if (!(text_.empty() || Take("Z"))) {
          ReadOffset(0);
        }
        break;
      default:
        failed_ |= !Take(token.text);
    }
  }

  // Removes the expected text, in any case, or leaves everything in place, so that `Name` can try
  // one name after another.
  bool Take(std::string_view expected) {
    if (!EqualsIgnoreCase(text_.substr(0, expected.size()), expected)) return false;
    text_.remove_prefix(std::min(expected.size(), text_.size()));
    return true;
  }

  std::string Digits(std::size_t fewest, std::size_t most) {
    const std::string digits(text_.substr(0, std::min(text_.find_first_not_of("0123456789"), most)));
    text_.remove_prefix(digits.size());
    failed_ |= digits.size() < fewest;
    return digits;
  }

  // The leading zero gives `stoi` something to read when no digit was found, and nine digits at
  // most keep the value within an int.
  int Number(int fewest, int most) { return std::stoi("0" + Digits(std::min(fewest, most), std::min(most, 9))); }

  // Gives the index of the first name that the text starts with. When none fits, the index is the
  // number of names and the reading has failed.
  int Name(std::span<const std::string> names) {
    const auto found = std::ranges::find_if(names, [&](const std::string& name) { return Take(name); });
    failed_ |= found == names.end();
    return static_cast<int>(found - names.begin());
  }

  void ReadDecimals(int fewest) {
    std::string digits = Digits(fewest, fewest > 0 ? fewest : text_.size());
    // Brings the digits to microseconds: "5" becomes 500000, and "1234567" is cut to 123456.
    digits.resize(6, '0');
    fields_.microsecond = std::stoi(digits);
  }

  /// "zz" and "zzz" need two digits of hours, and "zzz" its minutes; "z" and "K" (count 0) take either form.
  void ReadOffset(int count) {
    const bool behind = Take("-");
    failed_ |= !behind && !Take("+");
    const int hours = Number(count >= 2 ? 2 : 1, 2);
    const bool hasMinutes = Take(":");
    failed_ |= count == 3 && !hasMinutes;
    const int minutes = hasMinutes ? Number(2, 2) : 0;
    failed_ |= minutes > 59;
    // The sign applies to hours and minutes together, so "-05:30" is -330. `FromFields` checks the
    // range of the whole.
    fields_.offsetMinutes = (behind ? -1 : 1) * (hours * 60 + minutes);
  }

  std::string_view text_;
  const DateSymbols& symbols_;
  DateFields fields_;
  std::optional<bool> afternoon_;
  bool failed_ = false;
};

}  // namespace

std::string FormatDate(DateTime date, std::string_view format, const Culture& culture) {
  if (IsUniversalForm(format)) date = date.ToUtc();
  const DateSymbols& symbols = SymbolsFor(format, culture);
  std::string text;
  for (const DateToken& token : Tokenize(format, symbols)) text += WriteToken(token, date, symbols);
  return text;
}

std::optional<DateTime> ParseDate(std::string_view text, std::string_view format, const Culture& culture) {
  const DateSymbols& symbols = SymbolsFor(format, culture);
  return DateReader(text, symbols).Read(Tokenize(format, symbols));
}

std::string FormatIsoDate(DateTime date) {
  // The earliest instant has no zone written, and so reads as UTC, whatever offset it was read or shown in.
  if (date == DateTime()) return FormatDate(DateTime(), "s", Culture::Invariant());
  return FormatDate(date, kIsoPattern, Culture::Invariant());
}

// Decimals and zone may be missing: "2024-05-01T12:00:00.5+02:00" gives 500000 microseconds and an
// offset of 120 minutes.
std::optional<DateTime> ParseIsoDate(std::string_view text) { return ParseDate(Trim(text), kIsoPattern); }

}  // namespace veltora
