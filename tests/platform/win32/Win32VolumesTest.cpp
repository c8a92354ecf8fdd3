// The Volumes port over the Windows API: the machine's drive C:, the
// temporary folder, the program's folder and temporary files that tell
// which process made them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "Win32Fixture.h"
#include "platform/Volumes.h"
#include "platform/WinPath.h"
#include "platform/win32/Win32Platform.h"

// After the platform's headers (see Win32Libraries.cpp).
#include <windows.h>

namespace {

using namespace plat;

class Win32VolumesTest : public win32_testing::Win32Fixture {
 protected:
  Volumes& volumes() { return win32::win32Volumes(); }
};

TEST_F(Win32VolumesTest, DriveCHasAVolumeAndRoom) {
  EXPECT_TRUE(volumes().volumeLabel("C:\\").has_value()) << lastError().message;
  auto free = volumes().freeSpace("C:\\");
  auto total = volumes().totalSpace("C:\\");
  ASSERT_TRUE(free && total);
  EXPECT_GT(*free, 0u);
  EXPECT_GE(*total, *free);
  // A path on the drive answers for its drive.
  EXPECT_TRUE(volumes().freeSpace(base_).has_value());
}

TEST_F(Win32VolumesTest, DriveCHasTheSerialItsFilesCarry) {
  const auto serial = volumes().volumeSerial("C:\\");
  ASSERT_TRUE(serial) << lastError().message;
  EXPECT_EQ(volumes().volumeSerial(base_), serial);
  // The volume of a file's identity (the deletions' checks) is the same number.
  const auto identity = fs().identify(base_);
  ASSERT_TRUE(identity) << lastError().message;
  EXPECT_EQ(identity->volume, *serial);
}

TEST_F(Win32VolumesTest, ADriveWithoutARootFailsEveryQuery) {
  // Letters from the far end of the alphabet, the first one not mapped.
  std::string root;
  for (char letter = 'Y'; letter > 'D' && root.empty(); --letter) {
    const std::string candidate{letter, ':', '\\'};
    if (fs().driveType(candidate) == DRIVE_NO_ROOT_DIR) root = candidate;
  }
  ASSERT_FALSE(root.empty());
  EXPECT_FALSE(volumes().volumeLabel(root));
  EXPECT_FALSE(volumes().volumeSerial(root));
  EXPECT_FALSE(volumes().freeSpace(root));
  EXPECT_FALSE(volumes().changeMedium(root[0], "C:\\"));
}

TEST_F(Win32VolumesTest, TemporaryAndProgramFolders) {
  const std::string temp = volumes().tempPath();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(fs().directoryExists(temp));
  const std::string program = volumes().programFolder();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.back(), '\\');
  EXPECT_TRUE(fs().fileExists(program + "test_windows.exe"));
}

TEST_F(Win32VolumesTest, TemporaryFilesOfEndedRunsAreRemoved) {
  const std::string made = volumes().tempFileName(base_, "zdlx");
  ASSERT_FALSE(made.empty()) << lastError().message;
  EXPECT_EQ(extractFilePath(made), base_ + "\\");
  EXPECT_EQ(extractFileName(made).substr(0, 3), "zdl");
  EXPECT_NE(made.find("-" + std::to_string(::GetCurrentProcessId()) + ".TMP"), std::string::npos);
  EXPECT_EQ(fs().fileSize(made), 0);
  EXPECT_NE(volumes().tempFileName(base_, "zdl"), made);

  write("zdl1A2B-4000000000.TMP", "left by a killed run");  // no such process
  write("zdl1A2B.TMP", "not ours");
  EXPECT_EQ(volumes().removeStaleTempFiles(base_), 1);
  EXPECT_EQ(fs().fileSize(at("zdl1A2B-4000000000.TMP")), -1);
  EXPECT_EQ(fs().fileSize(made), 0);  // this run's own stays
  EXPECT_EQ(fs().fileSize(at("zdl1A2B.TMP")), 8);
}

}  // namespace
