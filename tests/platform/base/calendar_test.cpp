/*
 * Checks the conversions between seconds since 1970 and calendar fields, in UTC and in local time,
 * and the reading and writing of HTTP dates. The UTC tests turn times into fields and back, and
 * the local ones do so under a named zone held by a scoped object. Day arithmetic is tried where a
 * day is not 24 hours long, since a plain division by 86400 would go wrong there. The HTTP date
 * tests build on the UTC conversion: parsed text must give the same seconds, and formatted seconds
 * must parse back to themselves.
 */
#include "platform/base/calendar.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "support/scoped_zone.hpp"

using namespace plat;

namespace {

using testing_support::ScopedZone;

constexpr double kNov6_1994 = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT

}  // namespace

TEST(Calendar, UtcFieldsWeekdayAndDayOfYear) {
  struct Case {
    double t;
    // Weekdays count from 1 for Sunday to 7 for Saturday, and the day of the year starts at 1.
    int y, mo, d, h, mi, wd, yd;
  };
  const Case cases[] = {
      {0, 1970, 1, 1, 0, 0, 5, 1},                     // Thursday
      {-1, 1969, 12, 31, 23, 59, 4, 365},              // Wednesday, before the epoch
      {kNov6_1994, 1994, 11, 6, 8, 49, 1, 310},        // Sunday
      {951782400, 2000, 2, 29, 0, 0, 3, 60},           // Tuesday, leap day
      {1735689599, 2024, 12, 31, 23, 59, 3, 366},      // Tuesday, last day of a leap year
      {1496664000, 2017, 6, 5, 12, 0, 2, 156},         // Monday
      {1673049600 + 3600, 2023, 1, 7, 1, 0, 7, 7},     // Saturday
  };
  for (const auto& c : cases) {
    // The time -1 must round down into 1969; cutting towards zero would land on the wrong side of
    // the epoch.
    CivilTime u = toUtc(c.t);
    EXPECT_EQ(u.year, c.y) << c.t;
    EXPECT_EQ(u.month, c.mo) << c.t;
    EXPECT_EQ(u.day, c.d) << c.t;
    EXPECT_EQ(u.hour, c.h) << c.t;
    EXPECT_EQ(u.minute, c.mi) << c.t;
    EXPECT_EQ(u.weekday, c.wd) << c.t;
    EXPECT_EQ(u.yday, c.yd) << c.t;
    EXPECT_DOUBLE_EQ(fromUtc(u), c.t);
  }
  CivilTime f = toUtc(kNov6_1994 + 0.25);
  // The fraction of a second stays in the second field and survives the way back.
  EXPECT_DOUBLE_EQ(f.second, 37.25);
  EXPECT_DOUBLE_EQ(fromUtc(f), kNov6_1994 + 0.25);
  // Fields that run over fold into the next month and year.
  CivilTime over{2023, 13, 32, 0, 0, 0};
  // Month 13 of 2023 is January 2024, and day 32 of that month is 1 February.
  EXPECT_DOUBLE_EQ(fromUtc(over), fromUtc(CivilTime{2024, 2, 1, 0, 0, 0}));
}

TEST(Calendar, LocalTimeWithoutDaylightSaving) {
  ScopedZone zone("Asia/Riyadh");  // UTC+3 all year
  const double t = 1700000000;     // 2023-11-14 22:13:20 UTC
  CivilTime l = toLocal(t);
  EXPECT_EQ(l.year, 2023);
  EXPECT_EQ(l.month, 11);
  EXPECT_EQ(l.day, 15);
  EXPECT_EQ(l.hour, 1);
  EXPECT_EQ(l.minute, 13);
  EXPECT_EQ(l.weekday, 4);  // Wednesday, while UTC is still Tuesday
  EXPECT_EQ(l.yday, 319);
  EXPECT_DOUBLE_EQ(fromLocal(l), t);
  // Local time is 01:13:20, so midnight lies 4400 seconds back, which is still the 14th in UTC.
  EXPECT_DOUBLE_EQ(localMidnight(t), 1699995600);  // 2023-11-14 21:00 UTC
  // The count is of calendar days, not of elapsed 24-hour spans: two hours across midnight make
  // one day, and 22 hours within one date make none.
  EXPECT_EQ(daysBetween(t - 2 * 3600, t), 1);      // 23:13 on the 14th to 01:13 on the 15th
  EXPECT_EQ(daysBetween(t, t - 2 * 3600), -1);
  EXPECT_EQ(daysBetween(t, t + 22 * 3600), 0);
  EXPECT_DOUBLE_EQ(addDays(t, 30), t + 30 * 86400.0);
}

TEST(Calendar, DaylightSavingChangesKeepCalendarDays) {
  ScopedZone zone("Europe/Berlin");
  // Spring: 2024-03-31 has 23 hours.
  const double marNoon30 = 1711796400;  // 2024-03-30 12:00 CET
  const double marNoon31 = 1711879200;  // 2024-03-31 12:00 CEST
  // The two noons are only 82800 seconds apart. Adding a day keeps the clock time, so adding 86400
  // would give 13:00.
  EXPECT_DOUBLE_EQ(addDays(marNoon30, 1), marNoon31);
  EXPECT_DOUBLE_EQ(addDays(marNoon31, -1), marNoon30);
  EXPECT_DOUBLE_EQ(localMidnight(marNoon31), 1711839600);  // 2024-03-31 00:00 CET
  EXPECT_DOUBLE_EQ(localMidnight(marNoon31 + 86400), 1711922400);  // 2024-04-01 00:00 CEST
  // A midnight maps to itself, while one second earlier belongs to the day before, whose midnight
  // is 23 hours back.
  EXPECT_DOUBLE_EQ(localMidnight(1711922400), 1711922400);
  EXPECT_DOUBLE_EQ(localMidnight(1711922400 - 1), 1711839600);
  // These 23 hours are one whole calendar day; dividing the seconds by 86400 and cutting the rest
  // would give 0.
  EXPECT_EQ(daysBetween(1711839600, 1711922400), 1);
  EXPECT_EQ(daysBetween(1711839600, 1711922400 - 1), 0);
  EXPECT_EQ(daysBetween(1711839600 - 1, 1711839600), 1);
  // Autumn: 2024-10-27 has 25 hours.
  const double octNoon26 = 1729936800;  // 12:00 CEST
  EXPECT_DOUBLE_EQ(addDays(octNoon26, 1), 1730026800);  // 12:00 CET
  EXPECT_DOUBLE_EQ(localMidnight(1730026800), 1729980000);
  // One second short of 25 hours is still the same date, although more than 86400 seconds have
  // passed.
  EXPECT_EQ(daysBetween(1729980000, 1730070000 - 1), 0);
  EXPECT_EQ(daysBetween(1729980000, 1730070000), 1);
  // Across months and a leap day, the hour of day stays.
  CivilTime mar1{2024, 3, 1, 9, 30, 15.5};
  CivilTime back = toLocal(addDays(fromLocal(mar1), -1));
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day, 29);
  EXPECT_EQ(back.hour, 9);
  EXPECT_EQ(back.minute, 30);
  EXPECT_DOUBLE_EQ(back.second, 15.5);
  EXPECT_EQ(daysBetween(fromLocal(CivilTime{2024, 1, 1, 0, 0, 0}), fromLocal(CivilTime{2025, 1, 1, 0, 0, 0})), 366);
  // March to October have 245 days. The late hour on the last date must not add another one.
  EXPECT_EQ(daysBetween(fromLocal(CivilTime{2024, 3, 1, 0, 0, 0}), fromLocal(CivilTime{2024, 11, 1, 23, 0, 0})), 245);
}

TEST(Calendar, MidnightThatDoesNotExist) {
  ScopedZone zone("America/Santiago");  // 2024-09-08 begins at 01:00, clocks skip midnight
  const double noon = 1725807600;
  // The day's first existing moment stands in for midnight: 01:00 local, 11 hours before noon. The
  // second before it still belongs to the 7th.
  EXPECT_DOUBLE_EQ(localMidnight(noon), 1725768000);
  EXPECT_EQ(daysBetween(1725768000 - 1, 1725768000), 1);
}

TEST(HttpDate, ParsesTheThreeForms) {
  const char* forms[] = {
      "Sun, 06 Nov 1994 08:49:37 GMT",
      "Sunday, 06-Nov-94 08:49:37 GMT",
      "Sun Nov  6 08:49:37 1994",
      "  Sun, 06 Nov 1994 08:49:37 GMT\t",  // white space around a header value
  };
  for (const char* f : forms) {
    auto t = parseHttpDate(f);
    ASSERT_TRUE(t.has_value()) << f;
    EXPECT_DOUBLE_EQ(*t, kNov6_1994) << f;
  }
  EXPECT_EQ(parseHttpDate("Thu, 29 Feb 2024 23:59:59 GMT"), 1709251199.0);
  // This form takes a two-digit day as well as one padded with a space. The weekday name need not
  // fit the date: 16 November 1994 was a Wednesday.
  EXPECT_EQ(parseHttpDate("Sat Nov 16 08:49:37 1994"), kNov6_1994 + 10 * 86400.0);
}

TEST(HttpDate, TwoDigitYearsFollowTheFiftyYearRule) {
  // A year more than fifty years ahead is the latest past year with those digits.
  const double mid2025 = 1748736000;  // 1 June 2025
  const double mid2090 = 3800000000;  // 2090
  struct Case {
    const char* text;
    double now;
    // Exactly fifty years ahead is still kept: seen from 2025, 75 is 2075 but 76 is 1976; seen
    // from 2090, 40 is 2140 but 41 is 2041. From time 0, 21 would be 51 years ahead and becomes
    // 1921.
    int year;
  } cases[] = {{"Sunday, 06-Nov-94 08:49:37 GMT", mid2025, 1994}, {"Friday, 01-Jan-10 00:00:00 GMT", mid2025, 2010},
               {"Thursday, 01-Jan-70 00:00:00 GMT", mid2025, 2070}, {"Monday, 01-Jan-75 00:00:00 GMT", mid2025, 2075},
               {"Monday, 01-Jan-76 00:00:00 GMT", mid2025, 1976},   {"Monday, 01-Jan-94 00:00:00 GMT", mid2090, 2094},
               {"Monday, 01-Jan-40 00:00:00 GMT", mid2090, 2140},   {"Monday, 01-Jan-41 00:00:00 GMT", mid2090, 2041},
               {"Monday, 01-Jan-00 00:00:00 GMT", 0, 2000},         {"Monday, 01-Jan-21 00:00:00 GMT", 0, 1921}};
  for (const auto& c : cases) {
    auto t = parseHttpDate(c.text, c.now);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(toUtc(*t).year, c.year) << c.text << " at " << c.now;
  }
  EXPECT_EQ(parseHttpDate("Thursday, 01-Jan-70 00:00:00 GMT", 1e300), 0.0);  // a clock beyond reason counts as 1970
}

TEST(HttpDate, RefusesGarbledText) {
  // Each form is held to its exact layout: the long weekday name goes with dashes and a two-digit
  // year, the short one with a comma needs a two-digit day and a four-digit year, and the form
  // without a comma pads a one-digit day with a space.
  const char* bad[] = {
      "",
      "yesterday",
      "Sun, 06 nov 1994 08:49:37 GMT",  // month names are case-sensitive
      "sun, 06 Nov 1994 08:49:37 GMT",
      "SUN, 06 NOV 1994 08:49:37 GMT",
      "Sun, 06 Nov 1994 08:49:37 UTC",
      "Sun, 06 Nov 1994 08:49:37",
      "Sun, 06 Nov 1994 08:49:37 GMT junk",
      "Sun, 6 Nov 1994 08:49:37 GMT",
      "Sun, 06 Nov 94 08:49:37 GMT",
      "Sun, 31 Nov 1994 08:49:37 GMT",  // no such day
      "Sun, 29 Feb 2023 08:49:37 GMT",
      "Sun, 00 Nov 1994 08:49:37 GMT",
      "Sun, 06 Nov 1994 24:00:00 GMT",
      "Sun, 06 Nov 1994 08:60:00 GMT",
      "Sun, 06 Nov 1994 8:49:37 GMT",
      "Sun 06 Nov 1994 08:49:37 GMT",
      "Sunday, 06-Nov-1994 08:49:37 GMT",
      "Sun, 06-Nov-94 08:49:37 GMT",
      "Sun Nov 6 08:49:37 1994",
      "Sun Nov 06  08:49:37 1994",
      "Sun Nov  6 08:49:37 94",
      "Xyz, 06 Nov 1994 08:49:37 GMT",
      "Sun, 06 Nox 1994 08:49:37 GMT",
      "Sun, 06 Nov 1994 08:49:3x GMT",
  };
  for (const char* b : bad) EXPECT_FALSE(parseHttpDate(b).has_value()) << b;
}

TEST(HttpDate, FormatsImfFixdate) {
  EXPECT_EQ(formatHttpDate(kNov6_1994), "Sun, 06 Nov 1994 08:49:37 GMT");
  // The fraction is cut off, not rounded, so 37.999 seconds are still written as 37.
  EXPECT_EQ(formatHttpDate(kNov6_1994 + 0.999), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(formatHttpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
  // Only whole seconds can come back unchanged, as the text has no place for a fraction.
  for (double t : {0.0, kNov6_1994, 1709251199.0, 4102444800.0})
    EXPECT_EQ(parseHttpDate(formatHttpDate(t)), t);
}
