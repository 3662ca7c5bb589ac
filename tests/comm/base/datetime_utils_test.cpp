/*
 * Checks the time-of-day window test, the Arabic weekday and month names, the year-month-day text
 * and the string splitter. The window cases mostly go in as text through isTimeInIntervalStr and
 * are compared with an expected flag; two direct calls cover the numeric form. Times and dates are
 * written into the tests, so the results do not depend on the clock.
 */
#include "comm/base/datetime_utils.hpp"

#include <gtest/gtest.h>

namespace du = comm::datetime_utils;

TEST(TimeWindow, TableOfCases) {
  struct Case {
    const char* time;
    const char* begin;
    const char* end;
    bool inside;
  };
  // A begin later than the end wraps past midnight: in 23:00 - 09:00 both 23:30 and 03:05 are
  // inside and 17:00 is not. Both ends belong to the window, yet equal ends make an empty one, so
  // even 10:00 is outside 10:00 - 10:00.
  const Case cases[] = {
      {"20:40", "09:00", "23:00", true},  {"09:05", "09:00", "23:00", true},
      {"08:40", "09:00", "23:00", false}, {"23:40", "09:00", "23:00", false},
      {"03:05", "23:00", "09:00", true},  {"23:30", "23:00", "09:00", true},
      {"17:00", "23:00", "09:00", false}, {"10:00", "23:00", "09:00", false},
      {"8:4", "8:30", "10:00", false},    {"01:01", "23:55", "02:00", true},
      {"09:00", "09:00", "23:00", true},  {"23:00", "09:00", "23:00", true},
      {"10:00", "10:00", "10:00", false}, {"23:30", "23:59", "23:00", false},
      {"23:00", "23:59", "23:00", true},  {"23:59", "23:59", "23:00", true},
      {"00:00", "23:59", "23:00", true},  {"8:45:59", "8:30", "10:00", true},  // extra pieces ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(du::isTimeInIntervalStr(c.time, c.begin, c.end), c.inside)
        << c.time << " in " << c.begin << " - " << c.end;
  }
  EXPECT_TRUE(du::isTimeInInterval(3, 5, 23, 0, 9, 0));
  EXPECT_FALSE(du::isTimeInInterval(10, 0, 10, 0, 10, 0));
}

TEST(TimeWindow, TextThatIsNotATimeOfDayClosesTheWindow) {
  // Each would be inside a whole-day window if it were read as a time.
  for (const char* bad : {"", "12", "ab:cd", "+8:30", " 8:30", "8: 30", "-1:00", "0x1:00", "8.5:00", "12345:00",
                          "99999999999999999999:00"}) {
    // 00:01 - 00:00 wraps and, with both ends included, covers the whole day, so false here can
    // only mean that the text was refused.
    EXPECT_FALSE(du::isTimeInIntervalStr(bad, "00:01", "00:00")) << '"' << bad << '"';
    // If the empty text were read as 00:00, the window would be 00:00 - 23:00 and would hold
    // 12:00.
    EXPECT_FALSE(du::isTimeInIntervalStr("12:00", bad, "23:00")) << '"' << bad << '"';
    EXPECT_FALSE(du::isTimeInIntervalStr("12:00", "00:00", bad)) << '"' << bad << '"';
  }
}

TEST(TimeWindow, PiecesAreDecimalNumbersWhateverTheirSize) {
  // "24:00" ends a window at the end of the day; "12:60" is 13:00.
  struct Case {
    const char *time, *begin, *end;
    bool inside;
  } cases[] = {{"23:59", "09:00", "24:00", true}, {"08:59", "09:00", "24:00", false},
               {"13:00", "12:60", "14:00", true}, {"12:59", "12:60", "14:00", false},
               {"23:59", "22:00", "0024:0000", true}};
  // Pieces are added up as minutes: 12:60 is 12 * 60 + 60 = 780, so 12:59 (779) is still before
  // it. Leading zeros change nothing.
  for (const auto& c : cases)
    EXPECT_EQ(du::isTimeInIntervalStr(c.time, c.begin, c.end), c.inside) << c.time << " " << c.begin << "-" << c.end;
}

TEST(DateTexts, NamesAndPlainFormat) {
  plat::CivilTime friday5June2017;
  friday5June2017.year = 2017;
  friday5June2017.month = 6;
  friday5June2017.day = 5;
  // Set by hand and not matching the date, as 5 June 2017 was a Monday: the name comes from the
  // weekday field alone. Days count from Sunday = 1, so 6 is Friday.
  friday5June2017.weekday = 6;
  EXPECT_EQ(du::weekDayToName(friday5June2017), "الجمعة");
  EXPECT_EQ(du::monthName(friday5June2017), "يونيو");
  EXPECT_EQ(du::simpleFormat(friday5June2017), "2017-6-5");

  // Friday 2 June 2017 as the calendar gives it.
  plat::CivilTime noon;
  noon.year = 2017;
  noon.month = 6;
  noon.day = 2;
  noon.hour = 12;
  // The weekday was not set above; the conversion there and back has to work it out from the date.
  auto fromCalendar = plat::toUtc(plat::fromUtc(noon));
  EXPECT_EQ(du::weekDayToName(fromCalendar), "الجمعة");
  EXPECT_EQ(du::simpleFormat(fromCalendar), "2017-6-2");

  plat::CivilTime sunday;
  sunday.weekday = 1;
  sunday.month = 12;
  EXPECT_EQ(du::weekDayToName(sunday), "الأحد");
  EXPECT_EQ(du::monthName(sunday), "ديسمبر");

  // One past Saturday and one before January: both give an empty name.
  plat::CivilTime outOfRange;
  outOfRange.weekday = 8;
  outOfRange.month = 0;
  EXPECT_EQ(du::weekDayToName(outOfRange), "");
  EXPECT_EQ(du::monthName(outOfRange), "");
}

TEST(Split, DropsEmptyPieces) {
  using V = std::vector<std::string>;
  // Colon is the separator when none is given. Leading, trailing and repeated separators add no
  // piece, so text made only of separators gives an empty list.
  EXPECT_EQ(du::split("8::4"), (V{"8", "4"}));
  EXPECT_EQ(du::split(":a:b:"), (V{"a", "b"}));
  EXPECT_EQ(du::split(""), V{});
  EXPECT_EQ(du::split(":::"), V{});
  EXPECT_EQ(du::split("a,b,,c", ','), (V{"a", "b", "c"}));
  EXPECT_EQ(du::split("no separator"), (V{"no separator"}));
}
