/*
 * Tests whether a time of day lies in a daily window and makes the Arabic and numeric date texts.
 * Both window tests reduce their times to minutes since midnight and share one comparison; the
 * text form first cuts its input with split and answers false when a time cannot be read. The
 * names come from tables looked up by one-based weekday and month.
 */
#include "comm/base/datetime_utils.hpp"

#include <array>
#include <optional>

namespace comm::datetime_utils {
namespace {

constexpr std::array<const char*, 7> kWeekdays = {"الأحد",   "الإثنين", "الثلاثاء", "الأربعاء",
                                                   "الخميس", "الجمعة",  "السبت"};
constexpr std::array<const char*, 12> kMonths = {"يناير",  "فبراير", "مارس",  "أبريل",  "مايو",   "يونيو",
                                                 "يوليو", "أغسطس", "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

// Decimal digits, nothing else; more than four cannot be a time of day and are refused.
std::optional<int> smallNumber(const std::string& s) {
  // Four digits keep v at 9999 or less, so neither this sum nor 60 * H + M can overflow an int.
  if (s.empty() || s.size() > 4) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// 60 * H + M of "H:M", the pieces read as plain decimal numbers, so "24:00" is 1440 and closes a
// window at the end of the day; further pieces are ignored.
std::optional<int> minutesOfDay(std::string_view text) {
  // As split drops empty pieces, ":8:30" reads as 8:30, while "8:" yields one piece and is
  // refused.
  auto parts = split(text, ':');
  if (parts.size() < 2) return std::nullopt;
  auto h = smallNumber(parts[0]);
  auto m = smallNumber(parts[1]);
  if (!h || !m) return std::nullopt;
  return *h * 60 + *m;
}

bool inWindow(int t, int b, int e) {
  if (b < e) return b <= t && t <= e;
  // Across midnight either side is enough: for 22:00 to 6:00 (b 1320, e 360), 23:00 is 1380 and
  // passes the second test, 5:00 is 300 and passes the first, and noon, 720, fails both.
  if (e < b) return t <= e || t >= b;
  return false;
}

}  // namespace

bool isTimeInInterval(int hours, int minutes, int beginHours, int beginMinutes, int endHours, int endMinutes) {
  return inWindow(hours * 60 + minutes, beginHours * 60 + beginMinutes, endHours * 60 + endMinutes);
}

bool isTimeInIntervalStr(std::string_view time, std::string_view begin, std::string_view end) {
  auto t = minutesOfDay(time);
  auto b = minutesOfDay(begin);
  auto e = minutesOfDay(end);
  if (!t || !b || !e) return false;
  return inWindow(*t, *b, *e);
}

std::string weekDayToName(const plat::CivilTime& date) {
  if (date.weekday < 1 || date.weekday > 7) return {};
  return kWeekdays[static_cast<std::size_t>(date.weekday - 1)];
}

std::string monthName(const plat::CivilTime& date) {
  if (date.month < 1 || date.month > 12) return {};
  return kMonths[static_cast<std::size_t>(date.month - 1)];
}

std::string simpleFormat(const plat::CivilTime& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t stop = text.find(separator, start);
    if (stop == std::string_view::npos) stop = text.size();
    if (stop > start) out.emplace_back(text.substr(start, stop - start));
    // After the last piece stop is the text's size, so start passes it and the loop ends.
    start = stop + 1;
  }
  return out;
}

}  // namespace comm::datetime_utils
