/*
 * Keeps a date as an instant in microseconds with the offset from UTC that it is shown in, and
 * converts it to and from calendar fields. The constructor forces instant and offset into range,
 * so sums cannot leave it, while `FromFields` refuses fields that are out of range. Differences
 * use the instant alone; fields, weekday and day of the year use the shown time.
 */
#include "engine/text/date_time.h"

#include <algorithm>
#include <ctime>

#include "engine/core/clock.h"
#include "engine/core/maths.h"

namespace veltora {

namespace chrono = std::chrono;

namespace {
// UTC+14 is the furthest offset in use; the same limit holds to the west.
constexpr int kLargestOffsetMinutes = 14 * 60;
}

DateTime::DateTime(Instant instant, int offsetMinutes)
    : instant_(std::clamp(instant, kEarliest, kEnd - chrono::microseconds(1))),
      offsetMinutes_(std::clamp(offsetMinutes, -kLargestOffsetMinutes, kLargestOffsetMinutes)) {}

// Rounds down, also before 1970, where plain truncation would move a time forward.
DateTime::DateTime(chrono::system_clock::time_point time) : DateTime(chrono::floor<chrono::microseconds>(time)) {}

DateTime DateTime::UtcNow() { return DateTime(Clock().Now()); }

DateTime DateTime::FromUnixSeconds(double seconds) { return DateTime(Instant()).AddSeconds(seconds); }

std::optional<DateTime> DateTime::FromFields(const DateFields& fields) {
  const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
  // Tested before the calendar types are built, since these hold small numbers and would not keep
  // a value such as day 300.
  if (!within(fields.year, 1, 9999) || !within(fields.month, 1, 12) || !within(fields.day, 1, 31) ||
      !within(fields.hour, 0, 23) || !within(fields.minute, 0, 59) || !within(fields.second, 0, 59) ||
      !within(fields.microsecond, 0, 999'999) ||
      !within(fields.offsetMinutes, -kLargestOffsetMinutes, kLargestOffsetMinutes)) {
    return std::nullopt;
  }
  const chrono::year_month_day date = chrono::year(fields.year) / fields.month / fields.day;
  // Catches days that the month lacks, such as 31 April or 29 February in a common year.
  if (!date.ok()) return std::nullopt;
  // Subtracting the offset leads from the shown time to UTC: 12:00 at +120 minutes is 10:00.
  const Instant instant = chrono::sys_days(date) + chrono::hours(fields.hour) +
                          chrono::minutes(fields.minute - fields.offsetMinutes) + chrono::seconds(fields.second) +
                          chrono::microseconds(fields.microsecond);
  return DateTime(instant, fields.offsetMinutes);
}

double DateTime::UnixSeconds() const { return SecondsSince(DateTime(Instant())); }

DateFields DateTime::Fields() const {
  // Rounding down to the day keeps the time of day from being negative before 1970.
  const chrono::sys_days midnight = chrono::floor<chrono::days>(Shown());
  const chrono::year_month_day date(midnight);
  const chrono::hh_mm_ss time(Shown() - midnight);
  return {.year = static_cast<int>(date.year()),
          .month = static_cast<int>(static_cast<unsigned>(date.month())),
          .day = static_cast<int>(static_cast<unsigned>(date.day())),
          .hour = static_cast<int>(time.hours().count()),
          .minute = static_cast<int>(time.minutes().count()),
          .second = static_cast<int>(time.seconds().count()),
          .microsecond = static_cast<int>(time.subseconds().count()),
          .offsetMinutes = offsetMinutes_};
}

int DateTime::DayOfWeek() const {
  // Sunday is 0, as in the name tables of `DateSymbols`.
  return static_cast<int>(chrono::weekday(chrono::floor<chrono::days>(Shown())).c_encoding());
}

int DateTime::DayOfYear() const {
  const chrono::sys_days newYear = chrono::year(Fields().year) / 1 / 1;
  return static_cast<int>((chrono::floor<chrono::days>(Shown()) - newYear).count()) + 1;
}

DateTime DateTime::ToLocal() const {
  const std::time_t seconds = chrono::floor<chrono::seconds>(instant_).time_since_epoch().count();
  std::tm local{};
  // Unlike localtime, localtime_r reads the zone only once in a run; a zone changed since, such as by a new
  // /etc/localtime when the traveller's machine moves on, is read again here at the cost of looking at that file.
  tzset();
  localtime_r(&seconds, &local);
  // The offset is the one in force at this instant, so a date in summer gets summer time even when
  // asked for in winter.
  return DateTime(instant_, static_cast<int>(local.tm_gmtoff / 60));
}

DateTime DateTime::AddSeconds(double seconds) const {
  // In seconds, over 31,000 years. The limit makes at most 1e18 microseconds, which 64 bits can
  // hold; the constructor then clamps the sum.
  constexpr double kBeyondTheRange = 1e12;
  const double microseconds = std::round(Clamp(seconds, -kBeyondTheRange, kBeyondTheRange) * 1e6);
  return DateTime(instant_ + chrono::microseconds(ToInt<std::int64_t>(microseconds)), offsetMinutes_);
}

double DateTime::SecondsSince(DateTime earlier) const {
  return chrono::duration<double>(instant_ - earlier.instant_).count();
}

}  // namespace veltora
