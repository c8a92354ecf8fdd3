// Windows paths over the drive table: case-insensitive lookup, creation
// case, ".." at a root, unknown drives, UNC, MAX_PATH.
#include <cerrno>

#include "PosixFixture.h"

namespace platform_tests {
namespace {

TEST_F(PosixDrives, NamesAreFoundWhateverTheirCase) {
  auto file = onC("Station/Result/0103/0103011a.re1", "data");
  // The spellings cover other cases, a path from the root without a drive, a relative path and
  // forward slashes. The two without a drive rely on the fixture's working folder being C:'s root.
  const char* spellings[] = {
      "C:\\STATION\\RESULT\\0103\\0103011A.RE1",
      "c:\\station\\result\\0103\\0103011a.re1",
      "\\Station\\Result\\0103\\0103011a.re1",
      "STATION\\RESULT\\0103\\0103011A.RE1",
      "C:/Station/RESULT/0103/0103011A.re1",
  };
  for (const char* path : spellings) {
    SCOPED_TRACE(path);
    // The result carries the names as they are on disk, not as the caller spelled them.
    EXPECT_EQ(fs().hostPath(path), file.string());
    EXPECT_TRUE(fs().fileExists(path));
    EXPECT_EQ(fs().fileSize(path), 4);
  }
}

TEST_F(PosixDrives, ExactNameWinsThenFirstInSortedOrder) {
  // Three folders that differ in case alone can exist side by side only on a case-sensitive host
  // file system, which this test needs.
  onC("data/x");
  onC("DATA/x");
  onC("Data/x");
  EXPECT_EQ(fs().hostPath("C:\\data"), (c / "data").string());
  EXPECT_EQ(fs().hostPath("C:\\Data"), (c / "Data").string());
  EXPECT_EQ(fs().hostPath("C:\\dAtA"), (c / "DATA").string());  // "DATA" < "Data" < "data"
}

TEST_F(PosixDrives, NewNamesKeepTheCaseGiven) {
  onC("Station/placeholder");
  // Parts that exist keep their spelling on disk and new parts take the one given: STATION is
  // found as Station, while Archive is created as written.
  ASSERT_TRUE(fs().forceDirectories("C:\\STATION\\Archive\\0103\\"));
  EXPECT_TRUE(std::filesystem::is_directory(c / "Station/Archive/0103"));
  auto file = fs().open("C:\\station\\ARCHIVE\\0103\\New.Zip", plat::OpenMode::Create);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->close());
  EXPECT_TRUE(std::filesystem::exists(c / "Station/Archive/0103/New.Zip"));
  // The host would allow "station" beside "Station", so the refusal must come from the
  // case-insensitive lookup.
  EXPECT_FALSE(fs().createDir("C:\\station"));  // exists under another case
  EXPECT_EQ(plat::lastError().code, EEXIST);
}

TEST_F(PosixDrives, DotDotNeverClimbsAboveTheRoot) {
  onC("RESULT/F.TXT");
  auto sub = temp.make("c/STATION");
  ASSERT_TRUE(testing_support::succeeded(plat::posix::setCurrentHostDir(sub.string())));
  EXPECT_EQ(fs().currentDir(), "C:\\STATION");
  EXPECT_EQ(fs().expandFileName("..\\RESULT\\F.TXT"), "C:\\RESULT\\F.TXT");
  // The first ".." leaves STATION for the root, and the two that remain are dropped there.
  EXPECT_EQ(fs().expandFileName("..\\..\\..\\RESULT\\F.TXT"), "C:\\RESULT\\F.TXT");
  EXPECT_TRUE(fs().fileExists("..\\..\\..\\RESULT\\F.TXT"));
  EXPECT_EQ(fs().hostPath("C:\\..\\..\\.."), c.string());
  // The first ".." cancels RESULT and the second is dropped at the root, so the result is config
  // inside C:'s folder and not the real one beside it. The path need not exist.
  EXPECT_EQ(fs().hostPath("C:\\RESULT\\..\\..\\config"), (c / "config").string());
  EXPECT_FALSE(fs().directoryExists("C:\\..\\config"));  // <tmp>/config is not on C:
}

TEST_F(PosixDrives, UnknownDrivesUncAndInvalidNamesFail) {
  EXPECT_EQ(fs().driveType("Q:\\"), plat::DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(fs().driveType("\\\\server\\share\\"), plat::DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(fs().driveType("C:\\"), plat::DRIVE_FIXED);
  EXPECT_EQ(fs().driveType("a:\\"), plat::DRIVE_REMOVABLE);
  EXPECT_FALSE(fs().fileExists("Q:\\X.TXT"));
  EXPECT_NE(plat::lastError().message.find("Q:"), std::string::npos);
  EXPECT_EQ(fs().open("\\\\server\\share\\X.TXT", plat::OpenMode::Create), nullptr);
  EXPECT_NE(plat::lastError().message.find("network"), std::string::npos);
  EXPECT_EQ(fs().hostPath("Q:\\X"), "");
  // Linux accepts "|" in a file name, so EINVAL comes from applying the Windows naming rules.
  EXPECT_EQ(fs().open("C:\\A|B.TXT", plat::OpenMode::Create), nullptr);
  EXPECT_EQ(plat::lastError().code, EINVAL);
}

TEST_F(PosixDrives, PathsOfMaxPathCharactersFailCleanly) {
  // Three characters plus 23 groups of 11 make 256, the first length that reaches 250. Cutting at
  // 245 leaves 22 whole folder names, short enough to create.
  std::string folder = "C:\\";
  while (folder.size() < 250) folder += "ABCDEFGHIJ\\";
  ASSERT_TRUE(fs().forceDirectories(folder.substr(0, 245)));
  // 256 characters plus a 14-character name make 270, beyond the 260 of MAX_PATH.
  const std::string tooLong = folder + "0123456789.TXT";
  EXPECT_EQ(fs().open(tooLong, plat::OpenMode::Create), nullptr);
  EXPECT_EQ(plat::lastError().code, ENAMETOOLONG);
  EXPECT_NE(plat::lastError().message.find("ERROR_FILENAME_EXCED_RANGE"), std::string::npos);
  EXPECT_FALSE(fs().forceDirectories(tooLong));
  EXPECT_FALSE(fs().fileExists(tooLong));
  // Cutting 14 characters removes the file name again and leaves the folder, whose last level was
  // not created.
  EXPECT_TRUE(fs().findFiles(tooLong.substr(0, tooLong.size() - 14) + "*.*", plat::faAnyFile).empty());
  // An extremely long relative name must also end in the ordinary failure value.
  EXPECT_EQ(fs().getAttributes(std::string(5000, 'x')), plat::INVALID_FILE_ATTRIBUTES);
  // Cyrillic names count characters, not bytes.
  std::string cyrillic = "C:\\";
  // Each letter takes two bytes in UTF-8, so the name has 120 characters but 240 bytes, still
  // within the 255 bytes that common Linux file systems allow for one name.
  for (int i = 0; i < 120; ++i) cyrillic += "Ж";
  EXPECT_TRUE(fs().forceDirectories(cyrillic));
}

}  // namespace
}  // namespace platform_tests
