// Date-time values (TDateTime day counts), packed MS-DOS stamps and the
// system's fixed date patterns. Pure functions; no clock is read here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace plat {

struct DateParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

/// Encoding checks its parts (year 1..9999, a real day of the month, time
/// within the day) and throws std::invalid_argument otherwise, as the
/// platform's date encoding raises. Before 30 December 1899 the value is
/// negative and its fraction is still the time of day (-1.25 is 29 December
/// 1899, 06:00).
TDateTime encodeDateTime(const DateParts& parts);
TDateTime encodeDate(int year, int month, int day);
/// Rounded to the millisecond; values beyond years 1..9999 (or not finite)
/// are taken at the nearest end of that range.
DateParts decodeDateTime(TDateTime value);

/// Days of a month (1..12) in a year of the proleptic Gregorian calendar.
int daysInMonth(int year, int month);

/// Packed MS-DOS local date-time: date in the upper 16 bits (years since
/// 1980 << 9 | month << 5 | day), time in the lower (hour << 11 | minute << 5
/// | second / 2). Compared as signed 32-bit values they order by time up to
/// 2043 (from 2044 on the top bit is set; compare as uint32_t to be safe).
/// Times before 1980 pack as 1 January 1980 00:00:00, after 2107 as the
/// last stamp, 31 December 2107 23:59:58. Seconds are truncated to even.
int32_t dateTimeToFileDate(TDateTime value);
/// Fields out of range (day 0, month 13, second 60 and so on, as found in
/// damaged archives) are clamped into range rather than refused.
TDateTime fileDateToDateTime(int32_t packed);

/// Formats with the patterns the system uses: "yymm", "yymm\", "yyyy\",
/// "yyyymm", ":mmmm-yyyy" (Russian nominative month names, ':' as the time
/// separator) and " <dd-mm-yy hh:nn:ss> ". Implements the Delphi
/// FormatDateTime tokens y, yy, yyyy, m, mm, mmmm, d, dd, h, hh, n, nn, s,
/// ss, ':' (time separator) and '\' taken literally along with any other
/// character. Tokens are case-insensitive; "m"/"mm" right after an hour token
/// are minutes; "mmm" is the short month name ("янв"); text in "..." or
/// '...' is literal.
std::string formatDateTime(std::string_view pattern, TDateTime value);

/// Russian nominative month name (1..12): "Январь" .. "Декабрь".
const char* russianMonthName(int month);

}  // namespace plat
