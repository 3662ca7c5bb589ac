#pragma once
// Daily time-of-day windows and the date texts the daily table and the free-hints overlay show.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/calendar.hpp"

namespace comm::datetime_utils {

// Both ends belong to the window; an end earlier than the begin runs across midnight; equal ends
// make an empty window.
bool isTimeInInterval(int hours, int minutes, int beginHours, int beginMinutes, int endHours, int endMinutes);

// Texts "H:M" (leading zeros optional, "8:4" is 08:04). False when any of them is not a time of day
// (hours 0-23, minutes 0-59, one or two decimal digits each): the caller treats the window as closed.
bool isTimeInIntervalStr(std::string_view time, std::string_view begin, std::string_view end);

// Weekday 1 = Sunday; the empty text for a value out of range.
std::string weekDayToName(const plat::CivilTime& date);
// Month 1 = January; the empty text for a value out of range.
std::string monthName(const plat::CivilTime& date);
// Year-month-day without leading zeros: 5 June 2017 gives "2017-6-5".
std::string simpleFormat(const plat::CivilTime& date);

// The maximal runs of characters other than separator, in order; empty pieces are dropped.
std::vector<std::string> split(std::string_view text, char separator = ':');

}  // namespace comm::datetime_utils
