/*
 * Supplies the present local time through the Clock interface, from one shared object.
 */
#include "platform/win32/Win32Clock.h"

// The platform's headers come before <windows.h> (see Win32Libraries.cpp).
#include "platform/DateTime.h"

#include <windows.h>

namespace plat::win32 {

namespace {

class Win32Clock final : public Clock {
 public:
  TDateTime now() override {
    // One call fills all the fields, so date and time belong to the same moment even around
    // midnight.
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    DateParts parts;
    parts.year = local.wYear;
    parts.month = local.wMonth;
    parts.day = local.wDay;
    parts.hour = local.wHour;
    parts.minute = local.wMinute;
    parts.second = local.wSecond;
    parts.msec = local.wMilliseconds;
    return encodeDateTime(parts);
  }
};

}  // namespace

Clock& win32Clock() {
  // Built on the first call and kept until the program ends, so the reference stays valid for
  // callers.
  static Win32Clock instance;
  return instance;
}

}  // namespace plat::win32
