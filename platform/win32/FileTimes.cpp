/*
 * Converts between 64-bit UTC file times and a packed local date-time, with the date word in the
 * upper 16 bits and the time word in the lower.
 */
#include "platform/win32/FileTimes.h"

#include <windows.h>

namespace plat::win32 {

namespace {

FILETIME fileTimeOf(int64_t value) {
  return FILETIME{DWORD(uint64_t(value) & 0xFFFFFFFFu), DWORD(uint64_t(value) >> 32)};
}

int64_t valueOf(const FILETIME& time) {
  return int64_t((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

}  // namespace

int32_t packedFromFileTime(int64_t fileTime) {
  const FILETIME utc = fileTimeOf(fileTime);
  FILETIME local{};
  WORD date = 0, time = 0;
  // MS-DOS dates begin in 1980, so an earlier time fails here and gives -1.
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToDosDateTime(&local, &date, &time)) return -1;
  return int32_t((uint32_t(date) << 16) | time);
}

std::optional<int64_t> fileTimeFromPacked(int32_t packed) {
  FILETIME local{}, utc{};
  // Dates from 2044 on set bit 31 and make the packed value negative; the unsigned cast keeps sign
  // bits out of the shift.
  if (!::DosDateTimeToFileTime(WORD(uint32_t(packed) >> 16), WORD(packed & 0xFFFF), &local) ||
      !::LocalFileTimeToFileTime(&local, &utc))
    return std::nullopt;
  return valueOf(utc);
}

}  // namespace plat::win32
