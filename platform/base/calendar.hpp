#pragma once
// Calendar on epoch seconds: UTC and the machine's local time zone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct CivilTime {
  int year = 1970;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  double second = 0;  // with fractions
  int weekday = 5;    // 1 = Sunday .. 7 = Saturday
  int yday = 1;       // day of the year, 1..366
};

CivilTime toUtc(double epochSeconds);
CivilTime toLocal(double epochSeconds);
// Epoch seconds of a UTC civil time (weekday and yday ignored).
double fromUtc(const CivilTime& t);
// Epoch seconds of a local civil time (weekday and yday ignored).
double fromLocal(const CivilTime& t);

// Start of the local day that holds epochSeconds.
double localMidnight(double epochSeconds);
// The same local time of day, days calendar days later (not 86400 * days seconds).
double addDays(double epochSeconds, int days);
// Calendar days from a's local date to b's local date.
int daysBetween(double a, double b);

// IMF-fixdate, RFC 850 and asctime forms; none when the text is none of them. An RFC 850
// two-digit year is the one within fifty years ahead of now, else the latest such year before it
// (RFC 7231); the first form reads now from the system clock.
std::optional<double> parseHttpDate(std::string_view text);
std::optional<double> parseHttpDate(std::string_view text, double nowEpochSeconds);
// IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string formatHttpDate(double epochSeconds);

}  // namespace plat
