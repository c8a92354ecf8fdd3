/*
 * Answers the host's current local time as a TDateTime, cut to whole milliseconds, through one
 * shared clock.
 */
#include "platform/posix/PosixClock.h"

#include <ctime>

#include "platform/DateTime.h"

namespace plat::posix {

namespace {

class PosixClock final : public Clock {
 public:
  TDateTime now() override {
    struct timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    DateParts parts;
    // struct tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.hour = local.tm_hour;
    parts.minute = local.tm_min;
    parts.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
    parts.msec = static_cast<int>(ts.tv_nsec / 1000000);
    return encodeDateTime(parts);
  }
};

}  // namespace

Clock& posixClock() {
  static PosixClock instance;
  return instance;
}

}  // namespace plat::posix
