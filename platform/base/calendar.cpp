/*
 * Converts between epoch seconds and calendar fields, and reads and writes HTTP dates. UTC work
 * goes through daysFromCivil and plain arithmetic, while local work goes through the C library's
 * time zone rules. Fractions of a second are split off with floor before whole seconds are handled
 * and added back afterwards. The three date parsers share the Reader cursor and hand their fields
 * to civilToEpoch, which checks the ranges.
 */
#include "platform/base/calendar.hpp"

#include <date/date.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace plat {
namespace {

using namespace std::chrono;

// Sunday comes first because formatHttpDate indexes this with weekday - 1. The parsers match these
// fixed English names whatever the locale is.
constexpr std::array<const char*, 7> kDayShort = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kDayLong = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1970-01-01 of a civil date; month and day may run over (month 13, day 0, day 32).
std::int64_t daysFromCivil(int year, int month, int day) {
  int m0 = month - 1;
  // The shift rounds down for negative months too. Month 13 gives m0 = 12, shift 1 and January of
  // the next year; month 0 gives m0 = -1, shift -1 and December of the year before.
  int yearShift = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  year += yearShift;
  m0 -= yearShift * 12;
  date::sys_days first = date::year{year} / date::month{static_cast<unsigned>(m0 + 1)} / date::day{1};
  return first.time_since_epoch().count() + (day - 1);
}

int ydayOf(int year, int month, int day) {
  return static_cast<int>(daysFromCivil(year, month, day) - daysFromCivil(year, 1, 1)) + 1;
}

// std::tm counts years from 1900 and months, weekdays and days of the year from 0, while CivilTime
// counts the last three from 1.
CivilTime fromTm(const std::tm& tm, double fraction) {
  CivilTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec + fraction;
  t.weekday = tm.tm_wday + 1;
  t.yday = tm.tm_yday + 1;
  return t;
}

std::tm localTm(std::time_t whole) {
  // Pick up a TZ that changed since the last call (tests switch zones).
  tzset();
  std::tm tm{};
  localtime_r(&whole, &tm);
  return tm;
}

// Local civil time to epoch seconds; fields may run over, mktime folds them in.
double mkLocal(int year, int month, int day, int hour, int minute, double second) {
  // tm_sec holds whole seconds only. For 59.75, mktime gets 59 and 0.25 is added to its result.
  double whole = std::floor(second);
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = static_cast<int>(whole);
  // A negative value makes mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  return static_cast<double>(t) + (second - whole);
}

std::int64_t localDayNumber(double epochSeconds) {
  CivilTime t = toLocal(epochSeconds);
  return daysFromCivil(t.year, t.month, t.day);
}

// Strict reading helpers over a string_view cursor.
struct Reader {
  std::string_view s;
  std::size_t pos = 0;
  // pos moves only past text that matched, so it never goes beyond the end of s, where substr
  // would throw.
  bool lit(std::string_view w) {
    if (s.substr(pos, w.size()) != w) return false;
    pos += w.size();
    return true;
  }
  // Takes exactly n digits, with no sign or space. On failure neither pos nor out changes.
  bool digits(int n, int& out) {
    if (pos + static_cast<std::size_t>(n) > s.size()) return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
      char c = s[pos + static_cast<std::size_t>(i)];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(n);
    out = v;
    return true;
  }
  template <std::size_t N>
  int oneOf(const std::array<const char*, N>& words) {
    // The first word that matches wins, which is enough because no name in these tables is the
    // start of another.
    for (std::size_t i = 0; i < N; ++i)
      if (lit(words[i])) return static_cast<int>(i);
    return -1;
  }
  bool time(int& h, int& m, int& sec) {
    return digits(2, h) && lit(":") && digits(2, m) && lit(":") && digits(2, sec);
  }
  bool done() const { return pos == s.size(); }
};

// The hour, minute and second come from Reader::digits and cannot be negative, so only their upper
// ends are checked. ymd.ok() turns away dates such as 31 February, which daysFromCivil would
// otherwise carry into March. A second of 60 counts as the first second of the next minute.
std::optional<double> civilToEpoch(int year, int month, int day, int h, int m, int sec) {
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  auto ymd = date::year{year} / date::month{static_cast<unsigned>(month)} / date::day{static_cast<unsigned>(day)};
  if (!ymd.ok()) return std::nullopt;
  if (h > 23 || m > 59 || sec > 60) return std::nullopt;  // 60: a leap second
  return static_cast<double>(daysFromCivil(year, month, day) * 86400 + h * 3600 + m * 60 + sec);
}

std::optional<double> parseImf(std::string_view s) {
  // Sun, 06 Nov 1994 08:49:37 GMT
  Reader r{s};
  int day, year, h, m, sec;
  if (r.oneOf(kDayShort) < 0 || !r.lit(", ") || !r.digits(2, day) || !r.lit(" ")) return std::nullopt;
  int mon = r.oneOf(kMonths);
  if (mon < 0 || !r.lit(" ") || !r.digits(4, year) || !r.lit(" ") || !r.time(h, m, sec) || !r.lit(" GMT") ||
      !r.done())
    return std::nullopt;
  return civilToEpoch(year, mon + 1, day, h, m, sec);
}

std::optional<double> parseRfc850(std::string_view s, int nowYear) {
  // Sunday, 06-Nov-94 08:49:37 GMT
  Reader r{s};
  int day, yy, h, m, sec;
  if (r.oneOf(kDayLong) < 0 || !r.lit(", ") || !r.digits(2, day) || !r.lit("-")) return std::nullopt;
  int mon = r.oneOf(kMonths);
  if (mon < 0 || !r.lit("-") || !r.digits(2, yy) || !r.lit(" ") || !r.time(h, m, sec) || !r.lit(" GMT") ||
      !r.done())
    return std::nullopt;
  // The year ending in yy that is at most fifty years ahead of now, else the one a century before.
  int year = nowYear - ((nowYear % 100) + 100) % 100 + yy;
  if (year > nowYear + 50) year -= 100;
  // With now in 2024, yy 94 gives 2094, which is past 2074 and becomes 1994. With now in 2080, yy
  // 10 gives 2010, which is not after 2030 and becomes 2110.
  if (year <= nowYear - 50) year += 100;
  return civilToEpoch(year, mon + 1, day, h, m, sec);
}

std::optional<double> parseAsctime(std::string_view s) {
  // Sun Nov  6 08:49:37 1994
  Reader r{s};
  int day, year, h, m, sec;
  if (r.oneOf(kDayShort) < 0 || !r.lit(" ")) return std::nullopt;
  int mon = r.oneOf(kMonths);
  if (mon < 0 || !r.lit(" ")) return std::nullopt;
  // The space after the month is already taken. A second one means a day below 10 padded to two
  // places, so a single digit follows, as in "Nov  6" against "Nov 16".
  if (r.lit(" ")) {
    if (!r.digits(1, day)) return std::nullopt;
  } else if (!r.digits(2, day)) {
    return std::nullopt;
  }
  if (!r.lit(" ") || !r.time(h, m, sec) || !r.lit(" ") || !r.digits(4, year) || !r.done()) return std::nullopt;
  return civilToEpoch(year, mon + 1, day, h, m, sec);
}

}  // namespace

CivilTime toUtc(double epochSeconds) {
  double whole = std::floor(epochSeconds);
  auto secs = static_cast<std::int64_t>(whole);
  // Division in C++ rounds toward zero, so negative times need their own formula to round down.
  // For -1 it gives day -1, leaving 86399 seconds in the day: 23:59:59 on 31 December 1969.
  std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  std::int64_t inDay = secs - days * 86400;
  date::sys_days sd{date::days{days}};
  date::year_month_day ymd{sd};
  CivilTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(inDay / 3600);
  t.minute = static_cast<int>(inDay % 3600 / 60);
  t.second = static_cast<double>(inDay % 60) + (epochSeconds - whole);
  t.weekday = static_cast<int>(date::weekday{sd}.c_encoding()) + 1;
  t.yday = ydayOf(t.year, t.month, t.day);
  return t;
}

CivilTime toLocal(double epochSeconds) {
  double whole = std::floor(epochSeconds);
  return fromTm(localTm(static_cast<std::time_t>(whole)), epochSeconds - whole);
}

double fromUtc(const CivilTime& t) {
  return static_cast<double>(daysFromCivil(t.year, t.month, t.day) * 86400 +
                             static_cast<std::int64_t>(t.hour) * 3600 + static_cast<std::int64_t>(t.minute) * 60) +
         t.second;
}

double fromLocal(const CivilTime& t) { return mkLocal(t.year, t.month, t.day, t.hour, t.minute, t.second); }

// Builds the start from the local date instead of subtracting the time of day, since a day with a
// clock change is not 24 hours long.
double localMidnight(double epochSeconds) {
  CivilTime t = toLocal(epochSeconds);
  double m = mkLocal(t.year, t.month, t.day, 0, 0, 0);
  // Where midnight falls in a clock change, mktime may land on the evening before; the day then
  // starts at the first hour that belongs to it.
  for (int i = 0; i < 4 && localDayNumber(m) < daysFromCivil(t.year, t.month, t.day); ++i) m += 3600;
  return m;
}

// The day may run past the end of the month, or below 1 for negative days; mktime carries it into
// the right month.
double addDays(double epochSeconds, int days) {
  CivilTime t = toLocal(epochSeconds);
  return mkLocal(t.year, t.month, t.day + days, t.hour, t.minute, t.second);
}

// Compares dates, not elapsed time: 23:59 to 00:01 the next day is 1, and the result is negative
// when b's date is earlier.
int daysBetween(double a, double b) { return static_cast<int>(localDayNumber(b) - localDayNumber(a)); }

std::optional<double> parseHttpDate(std::string_view text) {
  return parseHttpDate(text, static_cast<double>(std::time(nullptr)));
}

std::optional<double> parseHttpDate(std::string_view text, double nowEpochSeconds) {
  // Optional white space around a header value is not part of the date.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (auto v = parseImf(text)) return v;
  // NaN and infinity have no whole number for toUtc to convert. They and sizes above 1e15 are
  // replaced by 0, so a two-digit year is then read around 1970.
  if (!std::isfinite(nowEpochSeconds) || std::fabs(nowEpochSeconds) > 1e15) nowEpochSeconds = 0;
  if (auto v = parseRfc850(text, toUtc(nowEpochSeconds).year)) return v;
  return parseAsctime(text);
}

// toUtc keeps weekday and month within their tables, both counted from 1. The fraction of a second
// is cut off, not rounded.
std::string formatHttpDate(double epochSeconds) {
  CivilTime t = toUtc(epochSeconds);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDayShort[t.weekday - 1], t.day,
                kMonths[t.month - 1], t.year, t.hour, t.minute, static_cast<int>(t.second));
  return buf;
}

}  // namespace plat
