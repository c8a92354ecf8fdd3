// The clock reads Windows' local time: the C runtime's local time, taken
// around it, brackets what it answers.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/DateTime.h"
#include "platform/win32/Win32Clock.h"

namespace {

plat::TDateTime localNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return plat::encodeDateTime(
      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0});
}

TEST(Win32Clock, AnswersLocalTime) {
  constexpr double kSecond = 1.0 / 86400;
  plat::TDateTime before = localNow();
  plat::TDateTime now = plat::win32::win32Clock().now();
  plat::TDateTime after = localNow();
  EXPECT_GE(now, before - kSecond / 1000);  // the runtime's seconds are truncated
  EXPECT_LT(now, after + kSecond);
}

}  // namespace
