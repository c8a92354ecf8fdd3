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

TDateTime encodeDateTime(const DateParts& parts);
TDateTime encodeDate(int year, int month, int day);
DateParts decodeDateTime(TDateTime value);

/// Packed MS-DOS local date-time: date in the upper 16 bits (years since
/// 1980 << 9 | month << 5 | day), time in the lower (hour << 11 | minute << 5
/// | second / 2). Compared as signed 32-bit values they order by time.
int32_t dateTimeToFileDate(TDateTime value);
TDateTime fileDateToDateTime(int32_t packed);

/// Formats with the patterns the system uses: "yymm", "yymm\", "yyyy\",
/// "yyyymm", ":mmmm-yyyy" (Russian nominative month names, ':' as the time
/// separator) and " <dd-mm-yy hh:nn:ss> ". Implements the Delphi
/// FormatDateTime tokens y, yy, yyyy, m, mm, mmmm, d, dd, h, hh, n, nn, s,
/// ss, ':' (time separator) and '\' taken literally along with any other
/// character.
std::string formatDateTime(std::string_view pattern, TDateTime value);

/// Russian nominative month name (1..12): "Январь" .. "Декабрь".
const char* russianMonthName(int month);

}  // namespace plat
