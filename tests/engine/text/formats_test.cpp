/*
 * Checks how numbers and dates are turned into text and back under different cultures, and how a
 * culture is found from the environment's locale. Most tests run a table of inputs against exact
 * text, then try the edges: the smallest integers, values that overflow, dates that do not exist.
 * Several go both ways, formatting what was parsed or parsing what was formatted. The ones on
 * locales and zones change environment variables of the whole process, so they first make an
 * object that looks after them.
 */
#include "engine/core/log.h"
#include "engine/text/date_time.h"
#include "engine/text/numbers.h"
#include "support/kept_environment.h"
#include "support/time_zone.h"

namespace veltora {
namespace {

Culture Named(const char* name) {
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if unknown
  return Culture::Named(name).value();
}

TEST(Numbers, FollowTheFormatAndTheCulture) {
  const struct {
    float value;
    const char *format, *expected, *culture = "en-US";
  } cases[] = {
      {0.1f * 3, "", "0.3"},
      {1234567, "", "1234567"},
      {12345678, "", "1.234568E+07"},
      {0.0001f, "", "0.0001"},
      {0.00001f, "", "1E-05"},
      {1.0000001f, "R", "1.0000001"},
      {999.6f, "G3", "1E+03"},
      {1.5f, "G3", "1,5", "fr-FR"},
      {2.675f, "F2", "2.68"},
      {-0.004f, "F2", "0.00"},
      {0.5f, "F0", "1"},
      {-1234567, "N1", "-1.234.567,0", "de-DE"},
      {0.5f, "P0", "50%"},
      {0.5f, "P0", "50\u00A0%", "fr-FR"},
      {0.123456f, "P04", "12.3456 %", ""},
      {1234.5f, "C", "$1,234.50"},
      {1234.5f, "e2", "1.23e+003"},
      {1234.5f, "#,##0.00# kg", "1,234.50 kg"},
      {0.5f, "#.##", ".5"},
      {7, "000.#", "007"},
      {12.5f, ".0", "12.5"},
      {123456, "00-00", "1234-56"},
      {1500000, "0.0,'M'", "1500000.0M"},
      {1500000, "0,,.0'M#'", "1.5M#"},
      {0.256f, "0.0%", "25.6%"},
      {-3, "0;(0);nil", "(3)"},
      {-0.2f, "0;(0);nil", "nil"},
      {-3, "0\\0", "-30"},
      {99960, "0.00E+00", "1.00E+05"},
      {-INFINITY, "F1", "-Infinity"},
  };
  // Seven significant digits are the default, so 12345678 goes to an exponent. Commas just before
  // the point divide by a thousand each: "0,,.0" makes 1.5 of 1500000, while a comma after the
  // point does nothing. Sections are chosen again after rounding: -0.2 becomes 0 and takes "nil".
  // Rounding may also carry into the exponent, as 99960 becomes 1.00E+05.
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format, Named(c.culture)), c.expected) << c.format;
  // The magnitude of this value does not fit in an int64_t, so simply negating it would overflow.
  EXPECT_EQ(FormatNumber(INT64_MIN, "", Culture()), "-9223372036854775808");
  // The precision counts digits only; the minus comes on top.
  EXPECT_EQ(FormatNumber(-70, "D3", Culture()), "-070");
  EXPECT_EQ(FormatNumber(255, "x4", Culture()), "00ff");
  EXPECT_THROW(FormatNumber(1.5f, "D", Culture()), Error);
}

TEST(Numbers, ParseOnlyWhatIsWholeAndFits) {
  EXPECT_EQ(ParseInt(" +12 "), 12);
  EXPECT_EQ(ParseInt("-2147483648"), INT32_MIN);
  // The last is one more than INT32_MAX; it must be refused, not wrapped.
  for (const char* bad : {"", "-", "+-1", "1.0", "1 2", "2147483648"}) EXPECT_FALSE(ParseInt(bad)) << bad;
  EXPECT_EQ(ParseFloat("-1,234.5e-1"), -123.45f);
  // Too small becomes zero, but too large, like 1e39 below, is refused.
  EXPECT_EQ(ParseFloat("1e-60"), 0);
  EXPECT_EQ(ParseFloat("1 234,5", Named("fr-FR")), 1234.5f);
  EXPECT_FALSE(ParseFloat("1.5", Named("fr-FR")));
  // The default style takes the comma as a group separator, as in "-1,234.5e-1" above; Plain
  // allows none.
  EXPECT_FALSE(ParseFloat("1,5", Culture(), NumberStyle::Plain));
  // Brackets mean a negative amount, and only where the style allows them: "(1)" is refused below.
  EXPECT_EQ(ParseFloat("(¤1,000.5)", Culture(), NumberStyle::Any), -1000.5f);
  EXPECT_EQ(ParseFloat("2-", Culture(), NumberStyle::Any), -2);
  for (const char* bad : {"", ".", "1e", "1e39", "0x1", "(1)", ",1"}) EXPECT_FALSE(ParseFloat(bad)) << bad;
  const Culture swedish = Named("sv-SE");
  // Swedish may write its minus with another character than the hyphen, and this value has one in
  // the number and one in the exponent. "R" must give enough digits to get the same float back.
  EXPECT_EQ(ParseFloat(FormatNumber(-1.0000001e-9f, "R", swedish), swedish), -1.0000001e-9f);
}

TEST(Cultures, AreTheLocaleThatTheEnvironmentNamesWhereAnEmptyVariableCountsAsUnset) {
  const KeptEnvironment kept{"LC_ALL", "LC_MESSAGES", "LANG"};
  setenv("LC_ALL", "", 1);
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(EnvironmentLocale(), "fr_FR.UTF-8");
  // LC_ALL is still empty, so this comes next, ahead of LANG.
  setenv("LC_MESSAGES", "de_CH.UTF-8", 1);
  EXPECT_EQ(EnvironmentLocale(), "de_CH.UTF-8");
  setenv("LANG", "", 1);
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(EnvironmentLocale(), "");

  const struct {
    const char *locale, *culture, *decimal;
  } cases[] = {{"de_DE.UTF-8", "de-DE", ","},
               {"de_DE.UTF-8@euro", "de-DE", ","},
               {"fr_CH.UTF-8", "fr-CH", ","},
               {"fr_CA.UTF-8", "fr-CA", ","},
               {"tr_TR.UTF-8", "tr-TR", ","},
               {"C", "en-US", "."},
               {"C.UTF-8", "en-US", "."},
               {"POSIX", "en-US", "."},
               {"", "en-US", "."}};
  for (const auto& c : cases) {
    const std::optional<Culture> culture = Culture::OfLocale(c.locale);
    // Stops here on an unknown locale, since the lines below dereference the result.
    ASSERT_TRUE(culture) << c.locale;
    EXPECT_EQ(culture->Name(), c.culture) << c.locale;
    EXPECT_EQ(culture->Numbers().decimal, c.decimal) << c.locale;
  }
  EXPECT_FALSE(Culture::OfLocale("xx_YY.UTF-8"));
}

TEST(Dates, InTheDevicesZoneFollowAZoneChangedDuringTheRun) {
  const TimeZone utc("UTC0");
  const DateTime instant = DateTime::FromUnixSeconds(1709989507);
  EXPECT_EQ(FormatDate(instant.ToLocal(), "HH:mm zzz", Culture::Invariant()), "13:05 +00:00");
  // The zone as the system has it now, changed without telling the C library.
  setenv("TZ", "IST-5:30", 1);
  // 13:05 in UTC and 5:30 more.
  EXPECT_EQ(FormatDate(instant.ToLocal(), "HH:mm zzz", Culture::Invariant()), "18:35 +05:30");
}

TEST(Dates, AreWrittenInTheirOwnOffset) {
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if not
  const DateTime date = ParseDate("2024/03/09 14:05:07 +01:00", "yyyy/MM/dd HH:mm:ss zzz").value();
  // 14:05:07 at +01:00 is 13:05:07 in UTC.
  EXPECT_EQ(date.UnixSeconds(), 1709989507);
  // 31 days of January, 29 of a leap February and 9 of March.
  EXPECT_EQ(date.DayOfYear(), 69);
  const std::array<const char*, 3> cases[] = {
      {"yyyyMMdd_HHmmss", "", "20240309_140507"},
      {"HH\\hmm'm'", "", "14h05m"},
      {"", "", "03/09/2024 14:05:07"},
      {"", "en-US", "3/9/2024 2:05:07 PM"},
      {"D", "fr-FR", "samedi 9 mars 2024"},
      {"dd/MM/yy", "de-DE", "09.03.24"},
      {"R", "fr-FR", "Sat, 09 Mar 2024 13:05:07 GMT"},
  };
  // The time stays at 14:05, the date's own offset, except in "R", which converts to GMT. A slash
  // stands for the culture's separator, a point in German.
  for (const auto& [format, culture, expected] : cases) EXPECT_EQ(FormatDate(date, format, Named(culture)), expected);
  EXPECT_EQ(ParseDate("Sat, 09 Mar 2024 13:05:07 GMT", "R"), date);
  // "zzz" wants two digits of hours, a colon and the minutes; the single "z" below is content with
  // "+1".
  for (const char* loose : {"2024/03/09 14:05:07 +1:00", "2024/03/09 14:05:07 +0100", "2024/03/09 14:05:07 +01"}) {
    EXPECT_FALSE(ParseDate(loose, "yyyy/MM/dd HH:mm:ss zzz")) << loose;
  }
  EXPECT_EQ(ParseDate("2024/03/09 14:05:07 +1", "yyyy/MM/dd HH:mm:ss z"), date);
}

TEST(Dates, SurviveTheIsoFormAndRefuseWhatDoesNotExist) {
  for (const char* text : {"0001-01-01T00:00:00", "1969-12-31T23:59:59.25Z", "9999-02-28T10:00:00-03:30"}) {
    // The text must come back unchanged, with its fraction and its offset, or without an offset if
    // it had none.
    EXPECT_THAT(ParseIsoDate(text), testing::Optional(testing::ResultOf(FormatIsoDate, std::string(text))));
  }
  for (const char* bad : {"", "2023-02-29T00:00:00", "2023-1-01T00:00:00", "2023-01-01T24:00:00Z"}) {
    EXPECT_FALSE(ParseIsoDate(bad)) << bad;
  }
  // A step far out of range stops at the earliest date instead of overflowing.
  EXPECT_EQ(DateTime().AddSeconds(-1e300), DateTime());
  // Before the earliest instant in UTC, so the earliest, which is written as UTC.
  EXPECT_EQ(FormatIsoDate(ParseIsoDate("0001-01-01T09:00:00+14:00").value()), "0001-01-01T00:00:00");
}

}  // namespace
}  // namespace veltora
