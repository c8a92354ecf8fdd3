// Library loading and the clock.
#include <ctime>
#include <filesystem>

#include "PosixFixture.h"
#include "platform/DateTime.h"

namespace platform_tests {
namespace {

TEST_F(PosixDrives, ModulesAreLoadedByTheirLinuxNames) {
  auto& libs = plat::libraries();
  EXPECT_EQ(libs.moduleFileName("ZipDll.dll"), "libzipdll.so");
  EXPECT_EQ(libs.moduleFileName("/opt/talvero/ZIPDLL.DLL"), "/opt/talvero/libzipdll.so");
  // Shipped modules lie beside the platform library (here the build's bin/).
  EXPECT_EQ(std::filesystem::weakly_canonical(libs.besideProgram("ZipDll.dll")),
            std::filesystem::weakly_canonical(TALVERO_BIN_DIR "/libzipdll.so"));
  EXPECT_EQ(libs.load("libno-such-module.so"), nullptr);
  EXPECT_NE(plat::lastError().message.find("libno-such-module.so"), std::string::npos);
  void* libc = libs.load("libc.so.6");
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(libs.symbol(libc, "strlen"), nullptr);
  EXPECT_EQ(libs.symbol(libc, "NoSuchEntryPoint"), nullptr);
  EXPECT_NE(plat::lastError().message.find("NoSuchEntryPoint"), std::string::npos);
  libs.unload(libc);
}

plat::TDateTime localDateTime(time_t when) {
  struct tm local{};
  localtime_r(&when, &local);
  return plat::encodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, 0});
}

TEST_F(PosixDrives, ClockTellsLocalTime) {
  // The precise clock, as the platform's: time() reads a coarse one that
  // can lag a few milliseconds behind it across a second's turn.
  auto seconds = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  const time_t before = seconds();
  const plat::TDateTime now = plat::clock().now();
  const time_t after = seconds();
  EXPECT_GE(now, localDateTime(before));
  EXPECT_LT(now, localDateTime(after + 1));
}

}  // namespace
}  // namespace platform_tests
