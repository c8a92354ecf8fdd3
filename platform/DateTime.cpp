// Date-time values, packed MS-DOS stamps and date patterns (see DateTime.h).
#include "platform/DateTime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace plat {

namespace {

// 64-bit, so that products of day numbers and milliseconds below do not overflow.
constexpr int64_t kMsPerDay = 86400000;
// The day limits count from 30 December 1899, which is day 0.
constexpr int64_t kFirstDay = -693593;  // 1 January 0001
constexpr int64_t kLastDay = 2958465;   // 31 December 9999

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March here, so the leap day comes last; January and February belong to
  // the year before.
  y -= m <= 2;
  // Rounds down for negative years too, so yoe stays within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year from 1 March, which is 0. For 1 April the shifted month is 1, and (153 + 2) /
  // 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days; 719468 moves the start from 1 March of year 0 to 1 January 1970.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil and must keep the same shift and the same March-based year.
void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp is the month counted from March: 0 is March, 10 January and 11 February.
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February get back the year that daysFromCivil took away.
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

// This is -25569; subtracting it turns days since 1970 into TDateTime days, and adding it goes
// back.
const int64_t kEpochDays = daysFromCivil(1899, 12, 30);

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

[[noreturn]] void encodeError() { throw std::invalid_argument("Invalid argument to date encode"); }

// Day number (TDateTime whole part) of a checked date.
int64_t dayNumber(int year, int month, int day) {
  // The month is tested before the day, whose upper limit depends on it.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month))
    encodeError();
  return daysFromCivil(year, unsigned(month), unsigned(day)) - kEpochDays;
}

const char* const kMonthNames[12] = {"Январь", "Февраль", "Март",     "Апрель",
                                     "Май",    "Июнь",    "Июль",     "Август",
                                     "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
const char* const kShortMonthNames[12] = {"янв", "фев", "мар", "апр", "май", "июн",
                                          "июл", "авг", "сен", "окт", "ноя", "дек"};
const char* const kShortDayNames[7] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
const char* const kLongDayNames[7] = {"воскресенье", "понедельник", "вторник", "среда",
                                      "четверг",     "пятница",     "суббота"};

// Pads with zeros up to digits but never cuts: 7 with 2 digits gives "07", and 2024 stays whole.
void appendNumber(std::string& out, int value, int digits) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < digits) out.append(digits - text.size(), '0');
  out += text;
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

}  // namespace

// A month outside 1..12 gives 0. February has 28 days in 1900 and 29 in 2000.
int daysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

TDateTime encodeDate(int year, int month, int day) {
  return static_cast<TDateTime>(dayNumber(year, month, day));
}

TDateTime encodeDateTime(const DateParts& p) {
  const int64_t date = dayNumber(p.year, p.month, p.day);
  if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 ||
      p.second > 59 || p.msec < 0 || p.msec > 999)
    encodeError();
  const double time =
      double((int64_t(p.hour) * 3600 + p.minute * 60 + p.second) * 1000 + p.msec) / kMsPerDay;
  // Before the epoch the day count is negative but the time still counts
  // forward from midnight, so it is taken away from the (negative) day.
  return date >= 0 ? double(date) + time : double(date) - time;
}

DateParts decodeDateTime(TDateTime value) {
  // NaN and the infinities become 0, 30 December 1899 00:00, because llround has no defined result
  // for them.
  if (!std::isfinite(value)) value = 0;
  // Keeps the product below within 64 bits. The extra day at each end leaves room for the time of
  // day on the first and last days.
  value = std::clamp(value, double(kFirstDay - 1), double(kLastDay + 1));
  // Rounded to the millisecond as a whole, so 23:59:59.9999 is the next day.
  int64_t ms = std::llround(value * double(kMsPerDay));
  // The exact limits. On negative days the time grows away from zero, so the lower limit is 1
  // January 0001 23:59:59.999.
  ms = std::clamp(ms, kFirstDay * kMsPerDay - (kMsPerDay - 1), (kLastDay + 1) * kMsPerDay - 1);
  const int64_t days = ms / kMsPerDay;  // toward zero: the negative days' rule
  // The time comes from the magnitude, to match encodeDateTime: -2.75 gives day -2 and 0.75 of a
  // day, 18:00 on 28 December 1899.
  int64_t time = (ms < 0 ? -ms : ms) % kMsPerDay;

  DateParts p;
  civilFromDays(days + kEpochDays, p.year, p.month, p.day);
  p.hour = int(time / 3600000);
  time %= 3600000;
  p.minute = int(time / 60000);
  time %= 60000;
  p.second = int(time / 1000);
  p.msec = int(time % 1000);
  return p;
}

int32_t dateTimeToFileDate(TDateTime value) {
  const DateParts p = decodeDateTime(value);
  // The year field has 7 bits, so only 1980..2107 fit; both ends are handled before the
  // subtraction below.
  if (p.year < 1980) return int32_t((1u << 21) | (1u << 16));  // 1980-01-01 00:00:00
  if (p.year > 2107)
    return int32_t((127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u);
  const uint32_t date = (uint32_t(p.year - 1980) << 9) | (uint32_t(p.month) << 5) | uint32_t(p.day);
  // Seconds are stored in units of two: 59 is kept as 29 and reads back as 58.
  const uint32_t time = (uint32_t(p.hour) << 11) | (uint32_t(p.minute) << 5) | uint32_t(p.second / 2);
  return int32_t((date << 16) | time);
}

TDateTime fileDateToDateTime(int32_t packed) {
  // Unsigned, so that the shifts work on plain bits when the top bit is set, from 2044 on.
  const uint32_t v = static_cast<uint32_t>(packed);
  DateParts p;
  p.year = 1980 + int((v >> 25) & 0x7F);
  p.month = std::clamp(int((v >> 21) & 0x0F), 1, 12);
  // Needs the year and the clamped month first: day 31 of February 1981 becomes 28.
  p.day = std::clamp(int((v >> 16) & 0x1F), 1, daysInMonth(p.year, p.month));
  p.hour = std::min(int((v >> 11) & 0x1F), 23);
  p.minute = std::min(int((v >> 5) & 0x3F), 59);
  // The field goes up to 31, which would be 62 seconds. With every part now in range,
  // encodeDateTime does not throw.
  p.second = std::min(int(v & 0x1F) * 2, 59);
  return encodeDateTime(p);
}

std::string formatDateTime(std::string_view pattern, TDateTime value) {
  const DateParts p = decodeDateTime(value);
  std::string out;
  char lastToken = ' ';
  size_t i = 0;
  while (i < pattern.size()) {
    const char starter = pattern[i];
    char token = upperAscii(starter);
    if (token >= 'A' && token <= 'Z') {
      // "m" right after an hour token means minutes.
      if (token == 'M' && lastToken == 'H') token = 'N';
      // Only letters change lastToken, so the ':' in "hh:mm" does not hide the hour and "mm" means
      // minutes. It is then 'N', and a later "mm" is the month again.
      lastToken = token;
    }
    // Length of the run of this very character ("Mm" is two tokens).
    size_t count = 1;
    while (i + count < pattern.size() && pattern[i + count] == starter) ++count;
    switch (token) {
      case 'Y':
        // 2005 gives "05" for y or yy and "2005" for three or more.
        if (count <= 2) appendNumber(out, p.year % 100, 2);
        else appendNumber(out, p.year, 4);
        i += count;
        break;
      case 'M':
        if (count <= 2) appendNumber(out, p.month, int(count));
        else out += (count == 3 ? kShortMonthNames : kMonthNames)[p.month - 1];
        i += count;
        break;
      case 'D':
        if (count <= 2) {
          appendNumber(out, p.day, int(count));
        } else {
          const int64_t whole = std::llround(std::trunc(value));
          // Gives 0 for Sunday. Day 2, 1 January 1900, gives 8 % 7 = 1, Monday. The + 7 is for
          // early dates, where the first remainder is negative: day -10 gives -4, then 3,
          // Wednesday.
          const int dow = int(((whole + 6) % 7 + 7) % 7);  // day 0 was a Saturday
          out += (count == 3 ? kShortDayNames : kLongDayNames)[dow];
        }
        i += count;
        break;
      case 'H':
        appendNumber(out, p.hour, count >= 2 ? 2 : 1);
        i += count;
        break;
      case 'N':
        appendNumber(out, p.minute, count >= 2 ? 2 : 1);
        i += count;
        break;
      case 'S':
        appendNumber(out, p.second, count >= 2 ? 2 : 1);
        i += count;
        break;
      case ':':
        out += ':';  // the time separator of Russian settings
        ++i;
        break;
      case '"':
      case '\'': {
        size_t end = pattern.find(starter, i + 1);
        // Without a closing quote the rest of the pattern is literal; i then passes the end and
        // the loop stops.
        if (end == std::string_view::npos) end = pattern.size();
        out.append(pattern.substr(i + 1, end - i - 1));
        i = end + 1;
        break;
      }
      default:
        // Takes one byte at a time, so UTF-8 text outside quotes passes through unchanged.
        out += starter;
        ++i;
        break;
    }
  }
  return out;
}

const char* russianMonthName(int month) {
  // A month out of range gives "" and not a null pointer.
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
}

}  // namespace plat
