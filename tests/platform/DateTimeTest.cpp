// Date-time values, packed MS-DOS stamps and the system's date patterns.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/DateTime.h"

namespace {

using namespace plat;

TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return encodeDateTime({y, mo, d, h, mi, s, ms});
}

void expectParts(const DateParts& p, int y, int mo, int d, int h, int mi, int s, int ms) {
  // EXPECT rather than ASSERT, so one failure shows all the parts that differ.
  EXPECT_EQ(p.year, y);
  EXPECT_EQ(p.month, mo);
  EXPECT_EQ(p.day, d);
  EXPECT_EQ(p.hour, h);
  EXPECT_EQ(p.minute, mi);
  EXPECT_EQ(p.second, s);
  EXPECT_EQ(p.msec, ms);
}

TEST(DateTime, DayCountsFromTheEpoch) {
  // Whole days count from 30 December 1899 and the fraction is the time of day, so noon adds 0.5.
  EXPECT_EQ(encodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(encodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(encodeDate(2001, 3, 1), 36951.0);
  EXPECT_EQ(encodeDate(1899, 12, 29), -1.0);
  EXPECT_EQ(at(2001, 3, 1, 12), 36951.5);
  // Before the epoch the fraction still counts forward from midnight.
  EXPECT_EQ(at(1899, 12, 29, 6), -1.25);
  // The whole part -1 gives the day and 0.25, taken without its sign, gives 6:00. Ordinary floor
  // arithmetic would read -2 + 0.75 and arrive at 18:00 on the 28th.
  expectParts(decodeDateTime(-1.25), 1899, 12, 29, 6, 0, 0, 0);
  expectParts(decodeDateTime(0), 1899, 12, 30, 0, 0, 0, 0);
}

TEST(DateTime, DecodeRoundTripsAcrossMonthAndYearEnds) {
  // Includes both ends of the year range, leap days, single milliseconds at either side of
  // midnight, and 1850, whose value is negative with a time of day.
  const DateParts cases[] = {
      {2001, 3, 31, 23, 59, 59, 999}, {2000, 2, 29, 0, 0, 0, 0},  {2004, 2, 29, 12, 30, 0, 0},
      {1999, 12, 31, 23, 59, 59, 0},  {2001, 1, 1, 0, 0, 0, 1},   {1980, 1, 1, 0, 0, 0, 0},
      {1, 1, 1, 0, 0, 0, 0},          {9999, 12, 31, 23, 59, 59, 999}, {1850, 6, 15, 18, 45, 10, 500},
  };
  for (const DateParts& p : cases) {
    SCOPED_TRACE(std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day));
    // The value is a double, so the parts only come back exactly because decoding rounds to the
    // millisecond.
    expectParts(decodeDateTime(encodeDateTime(p)), p.year, p.month, p.day, p.hour, p.minute, p.second,
                p.msec);
  }
  // A value a hair below midnight is the next day once rounded to the millisecond.
  expectParts(decodeDateTime(encodeDate(2001, 3, 2) - 1e-10), 2001, 3, 2, 0, 0, 0, 0);
}

TEST(DateTime, InvalidDatesAreRefused) {
  // Leap years follow the century rule: 1900 and 2100 have 28 days in February, 2000 has 29.
  EXPECT_THROW(encodeDate(2001, 2, 29), std::invalid_argument);
  EXPECT_NO_THROW(encodeDate(2000, 2, 29));
  EXPECT_THROW(encodeDate(1900, 2, 29), std::invalid_argument);
  EXPECT_THROW(encodeDate(2001, 13, 1), std::invalid_argument);
  EXPECT_THROW(encodeDate(2001, 4, 31), std::invalid_argument);
  EXPECT_THROW(encodeDate(0, 1, 1), std::invalid_argument);
  // Hour 24 is refused, not carried into the next day.
  EXPECT_THROW(at(2001, 1, 1, 24), std::invalid_argument);
  EXPECT_EQ(daysInMonth(2004, 2), 29);
  EXPECT_EQ(daysInMonth(2100, 2), 28);
  EXPECT_EQ(daysInMonth(2001, 4), 30);
}

TEST(DateTime, SystemPatterns) {
  // Hour, minute and second are single digits, so the cases show whether a field is padded.
  const TDateTime march = at(2001, 3, 17, 9, 5, 7);
  struct Case {
    const char* pattern;
    TDateTime value;
    const char* text;
  };
  // A run of one letter is one field, and its length picks the form: "yy" is 01, "yyyy" is 2001,
  // "mmm" the short month name and "mmmm" the full one. Letter case does not matter. Characters
  // that are no field, such as the backslash, colon or angle brackets, are copied as they are. A
  // four-digit year is padded, so 987 becomes 0987.
  const Case cases[] = {
      {"yymm", march, "0103"},
      {"yymm\\", march, "0103\\"},
      {"yyyy\\", march, "2001\\"},
      {"yyyymm", march, "200103"},
      {":mmmm-yyyy", march, ":Март-2001"},
      {" <dd-mm-yy hh:nn:ss> ", at(2001, 4, 5, 14, 3, 27), " <05-04-01 14:03:27> "},
      {":mmmm-yyyy", at(2004, 12, 31), ":Декабрь-2004"},
      {"yymm", at(2009, 12, 31, 23, 59, 59), "0912"},
      {"yymm", at(2010, 1, 1), "1001"},
      {"hh:mm", march, "09:05"},         // "mm" after an hour is minutes
      {"h:m d.m", march, "9:5 17.3"},    // after a day it is the month again
      {"YYYY-MM-DD", march, "2001-03-17"},
      {"y", march, "01"},
      {"mmm", march, "мар"},
      {"\"yy\"yy 'mm'", march, "yy01 mm"},  // quoted text is literal
      {"yy'mm", march, "01mm"},             // an unclosed quote runs to the end
      {"[yyyy]", at(987, 6, 1), "[0987]"},
      {"dddd", march, "суббота"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(formatDateTime(c.pattern, c.value), c.text);
  }
}

TEST(DateTime, RussianMonthNames) {
  const char* names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                         "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
  // Months count from 1. EXPECT_STREQ compares the characters, where EXPECT_EQ would compare
  // pointers. Numbers outside 1 to 12 give an empty string, not null.
  for (int m = 1; m <= 12; ++m) EXPECT_STREQ(russianMonthName(m), names[m - 1]);
  EXPECT_STREQ(russianMonthName(0), "");
  EXPECT_STREQ(russianMonthName(13), "");
}

TEST(DateTime, FileDatePackingRoundTripsAtTwoSecondResolution) {
  const TDateTime t = at(2001, 4, 5, 14, 3, 27, 800);
  const int32_t packed = dateTimeToFileDate(t);
  // From the top bit down: years since 1980, month, day, hour, minute and half the seconds. 2001
  // is stored as 21, and 27.8 seconds as 13, which unpacks to 26. The cast compares bit patterns
  // without regard to sign.
  EXPECT_EQ(uint32_t(packed), (21u << 25) | (4u << 21) | (5u << 16) | (14u << 11) | (3u << 5) | 13u);
  expectParts(decodeDateTime(fileDateToDateTime(packed)), 2001, 4, 5, 14, 3, 26, 0);
  EXPECT_EQ(dateTimeToFileDate(at(2001, 4, 5, 14, 3, 26)), packed);  // same two-second slot
  EXPECT_LT(packed, dateTimeToFileDate(at(2001, 4, 5, 14, 3, 28)));
}

TEST(DateTime, FileDatesOrderByTime) {
  // Year sits in the highest bits and seconds in the lowest, so the packed numbers sort like the
  // times. As signed values this holds through 2043, whose year field is 63; 64 would set the sign
  // bit and turn the number negative. Two seconds is the smallest gap that can be told apart.
  const TDateTime moments[] = {at(1980, 1, 1),          at(1980, 1, 1, 0, 0, 2), at(1999, 12, 31, 23, 59, 58),
                               at(2000, 1, 1),          at(2001, 2, 28, 23, 0),  at(2001, 3, 1),
                               at(2043, 12, 31, 23, 59, 58)};
  for (size_t i = 1; i < std::size(moments); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(dateTimeToFileDate(moments[i - 1]), dateTimeToFileDate(moments[i]));
  }
}

TEST(DateTime, FileDatesOutsideTheDosRangeAreClamped) {
  // The earliest stamp; earlier moments collapse onto it, even one second before.
  const int32_t first = dateTimeToFileDate(at(1980, 1, 1));
  EXPECT_EQ(dateTimeToFileDate(at(1979, 12, 31, 23, 59, 59)), first);
  EXPECT_EQ(dateTimeToFileDate(at(1850, 6, 1)), first);
  expectParts(decodeDateTime(fileDateToDateTime(first)), 1980, 1, 1, 0, 0, 0, 0);
  // The year field has seven bits, so 1980 + 127 = 2107 is the last year. The final second 59 is
  // stored as 29 and comes back as 58. Later dates get this same stamp instead of wrapping round
  // to 1980.
  const int32_t last = dateTimeToFileDate(at(2107, 12, 31, 23, 59, 59));
  EXPECT_EQ(dateTimeToFileDate(at(2108, 1, 1)), last);
  EXPECT_EQ(dateTimeToFileDate(at(3000, 1, 1)), last);
  expectParts(decodeDateTime(fileDateToDateTime(last)), 2107, 12, 31, 23, 59, 58, 0);
  // A damaged stamp (month 0, day 0, 31*2 seconds) still gives a date.
  expectParts(decodeDateTime(fileDateToDateTime(int32_t((21u << 25) | 31u))), 2001, 1, 1, 0, 0, 59, 0);
}

}  // namespace
