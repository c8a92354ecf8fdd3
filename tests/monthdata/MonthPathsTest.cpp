// The workstation root, a month's folders and prefixes, drive types.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/StationFixture.h"
#include "monthdata/MonthPaths.h"
#include "platform/DateTime.h"

namespace {

using MonthPathsTest = StationTest;

TEST_F(MonthPathsTest, LocateWorkstationFindsTheParentOfTheCurrentFolder) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // host folders below the temp root
    std::vector<std::string> files;    // host files (a name taken by a file)
    // The current folder during the call; its parent is the candidate root.
    const char* runIn;
    const char* rootDir;
    bool found;
  };
  // The parent qualifies when it holds both RESULT and DATA as folders, in whatever letter case; a
  // file of that name does not count. The current folder's own name is free, as BIN shows. Each
  // case has its own parent folder, so leftovers from an earlier one cannot satisfy a later one.
  const Case cases[] = {
      {"mixed case is upper-cased", {"c/Station/Result", "c/Station/data", "c/Station/Backup"}, {},
       "c/Station/Backup", "C:\\STATION\\", true},
      {"Cyrillic stays as it is", {"c/Станция/RESULT", "c/Станция/DATA", "c/Станция/backup"}, {},
       "c/Станция/backup", "C:\\Станция\\", true},
      {"DATA missing", {"c/ST1/RESULT", "c/ST1/BACKUP"}, {}, "c/ST1/BACKUP", "C:\\ST1\\", false},
      {"RESULT missing", {"c/ST2/DATA", "c/ST2/BACKUP"}, {}, "c/ST2/BACKUP", "C:\\ST2\\", false},
      {"RESULT is a file", {"c/ST3/DATA", "c/ST3/BACKUP"}, {"c/ST3/RESULT"}, "c/ST3/BACKUP", "C:\\ST3\\",
       false},
      {"month folders are not needed", {"c/ST4/RESULT", "c/ST4/DATA", "c/ST4/BIN"}, {}, "c/ST4/BIN",
       "C:\\ST4\\", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& f : c.folders) tmp.make(f);
    for (const auto& f : c.files) tmp.write(f, "x");
    runFrom(c.runIn);
    EXPECT_EQ(LocateWorkstation(), c.found);
    // RootDir is filled in even when the answer is false.
    EXPECT_EQ(RootDir, c.rootDir);
  }
}

TEST_F(MonthPathsTest, StartedInADriveRootTheBareDriveIsTheRoot) {
  // The host folder "ram" is drive R:. A drive root has no parent, so the drive itself is taken,
  // and RootDir then lacks the trailing backslash the other roots have.
  tmp.make("ram/RESULT");
  tmp.make("ram/DATA");
  runFrom("ram");
  EXPECT_TRUE(LocateWorkstation());
  EXPECT_EQ(RootDir, "R:");
}

TEST(MonthPaths, FoldersAndPrefixes) {
  struct Case {
    bool byYears, results;
    plat::TDateTime month;
    const char* folder;
    const char* prefix;
  };
  // The folder is named by two-digit year and month, so January 2000 is "0001". By years, a
  // four-digit year folder comes above it. The prefix is the folder plus the same four digits
  // again, ready for a file name's remainder. Adding 0.999 to 31 December must not round into
  // January.
  const Case cases[] = {
      {false, true, plat::encodeDate(2001, 3, 15), "RESULT\\0103\\", "RESULT\\0103\\0103"},
      {false, false, plat::encodeDate(2001, 3, 1), "DATA\\0103\\", "DATA\\0103\\0103"},
      {true, true, plat::encodeDate(2003, 12, 31) + 0.999, "RESULT\\2003\\0312\\", "RESULT\\2003\\0312\\0312"},
      {true, false, plat::encodeDate(2003, 12, 1), "DATA\\2003\\0312\\", "DATA\\2003\\0312\\0312"},
      {false, false, plat::encodeDate(2000, 1, 1), "DATA\\0001\\", "DATA\\0001\\0001"},
      {true, true, plat::encodeDate(2000, 1, 31), "RESULT\\2000\\0001\\", "RESULT\\2000\\0001\\0001"},
  };
  // ByYears is a global shared with other tests, so it is put back at the end. EXPECT_EQ does not
  // leave the function on a failure, so the restoring line is still reached.
  const bool saved = ByYears;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    ByYears = c.byYears;
    EXPECT_EQ(MonthFolder(c.results, c.month), c.folder);
    EXPECT_EQ(MonthFilePrefix(c.results, c.month), c.prefix);
  }
  ByYears = saved;
}

TEST_F(MonthPathsTest, DriveTypeOfAsksTheDriveOfThePath) {
  struct Case {
    const char* path;
    uint32_t type;
  };
  // Only the drive letter matters, in either case, and the rest may name a folder or a file. An
  // empty path is not treated as relative: it has no root, whereas "..\\RESULT\\" takes the
  // current drive.
  const Case cases[] = {
      {"", plat::DRIVE_NO_ROOT_DIR},     {"A:\\ZIP\\", plat::DRIVE_REMOVABLE},
      {"a:", plat::DRIVE_REMOVABLE},     {"C:\\STATION\\RESULT\\", plat::DRIVE_FIXED},
      {"N:\\ARCHIVE", plat::DRIVE_REMOTE}, {"E:\\", plat::DRIVE_CDROM},
      {"R:\\X\\Y.ZIP", plat::DRIVE_RAMDISK}, {"Q:\\SAVE\\", plat::DRIVE_NO_ROOT_DIR},
      {"..\\RESULT\\", plat::DRIVE_FIXED},  // no drive: the current folder's drive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DriveTypeOf(c.path), c.type);
  }
}

TEST(MonthPaths, LastCharPos) {
  // Positions count from 1. Since a missing character gives length + 1, the position minus 1 is
  // always the length of the part before it: 10 here, and 2, the whole text, for "C:".
  EXPECT_EQ(LastCharPos('\\', "C:\\STATION\\BACKUP"), 11);
  EXPECT_EQ(LastCharPos('\\', "C:"), 3);  // none: length + 1
  EXPECT_EQ(LastCharPos('\\', ""), 1);
  EXPECT_EQ(LastCharPos('\\', "\\"), 1);
}

}  // namespace
