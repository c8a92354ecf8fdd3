// A drive table over temporary folders for the POSIX platform tests:
// C: is <tmp>/c (fixed), A: a removable drive with a 1.44 MB diskette in
// <tmp>/disk1; the working folder is C:'s root. Installed through a real
// DRIVES.INI in <tmp>/config.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <string>

#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"
#include "support/Succeeded.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace platform_tests {

class PosixDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    c = temp.make("c");
    disk1 = temp.make("disk1");
    config = temp.make("config");
    temp.write("config/DRIVES.INI",
               "[C:]\r\nPath=../c      ; the station's disk\r\nType=fixed\r\n"
               "[A:]\r\nPath=" + disk1.string() + "   ; diskette\r\nType=removable\r\nCapacity=1457664\r\n");
    std::filesystem::current_path(c);
    ASSERT_TRUE(testing_support::succeeded(plat::posix::install(config.string())));
  }

  plat::FileSystem& fs() { return plat::fs(); }

  /// Writes a host file below C:'s folder.
  std::filesystem::path onC(const std::string& relative, const std::string& bytes = "x") {
    return temp.write("c/" + relative, bytes);
  }

  static std::string xattr(const std::filesystem::path& file, const char* name) {
    char buffer[256];
    ssize_t n = ::getxattr(file.c_str(), name, buffer, sizeof buffer);
    return n < 0 ? std::string("<none>") : std::string(buffer, static_cast<size_t>(n));
  }

  testing_support::TempDir temp;
  testing_support::WorkingFolder workingFolder;  // back before the folders go
  std::filesystem::path c, disk1, config;
};

}  // namespace platform_tests
