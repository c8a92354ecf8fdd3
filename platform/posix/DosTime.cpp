/*
 * Converts between host times and packed local date-times, with the date in the high 16 bits and
 * the time of day in the low 16. Both directions use the process's time zone, so a value returns
 * to the same instant only under the same zone rules.
 */
#include "platform/posix/DosTime.h"

namespace plat::posix {

int32_t packedFromHostTime(time_t time) {
  struct tm local{};
  if (!::localtime_r(&time, &local)) return 0x00210000;  // 1980-01-01 00:00
  const int year = local.tm_year + 1900;
  if (year < 1980) return 0x00210000;
  if (year > 2107) return static_cast<int32_t>((127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u);
  const uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) |
                        (static_cast<uint32_t>(local.tm_mon + 1) << 5) |
                        static_cast<uint32_t>(local.tm_mday);
  const uint32_t timeOfDay = (static_cast<uint32_t>(local.tm_hour) << 11) |
                             (static_cast<uint32_t>(local.tm_min) << 5) |
                             static_cast<uint32_t>(local.tm_sec / 2);
  // 2024-03-05 10:20:31 gives date 0x5865 and time 0x528F (31 s stored as 15). From 2044 the top
  // bit is set and the result is negative.
  return static_cast<int32_t>((date << 16) | timeOfDay);
}

std::optional<time_t> hostTimeFromPacked(int32_t packed) {
  const uint32_t value = static_cast<uint32_t>(packed);
  const uint32_t date = value >> 16, timeOfDay = value & 0xFFFF;
  struct tm local{};
  local.tm_year = static_cast<int>(date >> 9) + 80;
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(timeOfDay >> 11);
  local.tm_min = static_cast<int>((timeOfDay >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(timeOfDay & 0x1F) * 2;
  local.tm_isdst = -1;
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 59)
    return std::nullopt;
  const time_t result = ::mktime(&local);
  // Packed years start at 1980, so -1, a second before 1970, can only mean failure.
  if (result == static_cast<time_t>(-1)) return std::nullopt;
  return result;
}

}  // namespace plat::posix
