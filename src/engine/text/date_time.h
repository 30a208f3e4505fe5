#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/culture.h"

namespace veltora {

/// What a calendar and a clock show.
struct DateFields {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, microsecond = 0;
  int offsetMinutes = 0;  ///< Ahead of UTC.
};

/// An instant between the years 1 and 9999, and the offset from UTC in which it is shown. Comparisons look at the
/// instant only. Arithmetic stops at the ends of the range.
class DateTime {
 public:
  using Instant = std::chrono::sys_time<std::chrono::microseconds>;

  /// The earliest: 0001-01-01T00:00:00 UTC. It stands for "never".
  DateTime() = default;
  explicit DateTime(Instant instant, int offsetMinutes = 0);
  explicit DateTime(std::chrono::system_clock::time_point time);
  /// By the application's clock, in the device's time zone or in UTC. Main thread only.
  static DateTime Now() { return UtcNow().ToLocal(); }
  static DateTime UtcNow();
  static DateTime FromUnixSeconds(double seconds);
  /// None for a date or time that does not exist.
  static std::optional<DateTime> FromFields(const DateFields& fields);

  Instant ToInstant() const { return instant_; }
  double UnixSeconds() const;
  /// In its own offset.
  DateFields Fields() const;
  int DayOfWeek() const;  ///< Sunday is 0.
  int DayOfYear() const;  ///< 1 January is 1.

  DateTime ToUtc() const { return DateTime(instant_); }
  /// In the device's time zone.
  DateTime ToLocal() const;
  DateTime AddSeconds(double seconds) const;
  double SecondsSince(DateTime earlier) const;

  friend bool operator==(DateTime a, DateTime b) { return a.instant_ == b.instant_; }
  friend auto operator<=>(DateTime a, DateTime b) { return a.instant_ <=> b.instant_; }

 private:
  static constexpr Instant kEarliest = std::chrono::sys_days(std::chrono::year(1) / 1 / 1);
  static constexpr Instant kEnd = std::chrono::sys_days(std::chrono::year(10000) / 1 / 1);

  Instant Shown() const { return instant_ + std::chrono::minutes(offsetMinutes_); }

  Instant instant_ = kEarliest;
  int offsetMinutes_ = 0;
};

/// Writes a date in its own offset. `format` is one letter for a standard form (d, D short and long date; t, T time;
/// f, F, g, G both; M, Y; and s, u, o, R, which are the same in every culture), empty for "G", or a pattern:
///
///   yyyy yy   MMMM MMM MM M   dddd ddd dd d   HH H hh h tt   mm m   ss s   fff FFF   zzz zz z K
///
/// '/' is the culture's date separator; quotes and '\' protect text; "%d" is the pattern of a single letter.
std::string FormatDate(DateTime date, std::string_view format = {}, const Culture& culture = CurrentCulture());
/// Reads a text that follows `format` exactly. Without an offset it is taken as UTC.
std::optional<DateTime> ParseDate(std::string_view text, std::string_view format,
                                  const Culture& culture = Culture::Invariant());

/// The form of XML Schema: "2024-03-09T14:05:00.25Z" or "...+01:00". The earliest date has no zone.
std::string FormatIsoDate(DateTime date);
std::optional<DateTime> ParseIsoDate(std::string_view text);

}  // namespace veltora
