// FindFirst/FindNext filters, FileExists on names and masks, folders.
#include <cerrno>

#include "PosixFixture.h"

namespace platform_tests {
namespace {

// Keeps the order of the entries, so comparing the result with a list checks the sorting as well
// as the selection.
std::vector<std::string> namesOf(const std::vector<plat::FindData>& found) {
  std::vector<std::string> names;
  for (const auto& f : found) names.push_back(f.name);
  return names;
}

using Names = std::vector<std::string>;

// Fills one folder with names that differ in case and attributes, plus a subfolder named like a
// file, so that a mask alone cannot tell them apart.
class PosixFind : public PosixDrives {
 protected:
  void SetUp() override {
    // The base set-up must come first: onC() and fs() need its temporary folders and the installed
    // drive table.
    PosixDrives::SetUp();
    onC("DATA/0103/0103011A.TL1", "12345");
    onC("DATA/0103/0103011b.tl1", "1");
    onC("DATA/0103/.hidden.TL1");
    onC("DATA/0103/SYS.TL1");
    onC("DATA/0103/RO.TL1");
    temp.make("c/DATA/0103/SUB.TL1");
    // Setting one attribute replaces the archive bit, so the tests below expect SYSTEM or READONLY
    // alone on these two files.
    ASSERT_TRUE(fs().setAttributes("C:\\DATA\\0103\\SYS.TL1", plat::FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(fs().setAttributes("C:\\DATA\\0103\\RO.TL1", plat::FILE_ATTRIBUTE_READONLY));
  }
};

TEST_F(PosixFind, FiltersOrdinaryFilesOrEverything) {
  // faArchive drops hidden files, system files and folders but keeps RO.TL1, even though that file
  // has no archive bit. The mask *.* also matches names without a dot, such as DATA. Expected
  // names are listed in the order findFiles must return them.
  const struct {
    const char* mask;
    uint32_t filter;
    Names expected;
  } cases[] = {
      {"C:\\DATA\\0103\\*.*", plat::faArchive, {"0103011A.TL1", "0103011b.tl1", "RO.TL1"}},
      {"C:\\data\\0103\\0103????.TL?", plat::faArchive, {"0103011A.TL1", "0103011b.tl1"}},
      {"C:\\DATA\\0103\\*.*", plat::faAnyFile,
       {".", "..", ".hidden.TL1", "0103011A.TL1", "0103011b.tl1", "RO.TL1", "SUB.TL1", "SYS.TL1"}},
      {"C:\\DATA\\0103\\*.TL1", plat::faAnyFile,
       {".hidden.TL1", "0103011A.TL1", "0103011b.tl1", "RO.TL1", "SUB.TL1", "SYS.TL1"}},
      {"C:\\DATA\\*", plat::faAnyFile, {".", "..", "0103"}},
      {"C:\\*.*", plat::faAnyFile, {"DATA"}},  // a root has no "." and ".."
      {"C:\\DATA\\0103\\0103011B.TL1", plat::faArchive, {"0103011b.tl1"}},
      {"C:\\DATA\\0103\\*.ZIP", plat::faAnyFile, {}},
      {"C:\\NOWHERE\\*.*", plat::faAnyFile, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.mask);
    EXPECT_EQ(namesOf(fs().findFiles(row.mask, row.filter)), row.expected);
  }
}

TEST_F(PosixFind, EntriesCarryAttributesSizeAndTime) {
  auto found = fs().findFiles("C:\\DATA\\0103\\*.*", plat::faAnyFile);
  // The size must be asserted before indexing. The positions follow the sorted list: 2 is
  // .hidden.TL1, 3 is 0103011A.TL1, 5 is RO.TL1, 6 is SUB.TL1 and 7 is SYS.TL1.
  ASSERT_EQ(found.size(), 8u);
  EXPECT_EQ(found[0].attr, plat::FILE_ATTRIBUTE_DIRECTORY);                                 // "."
  EXPECT_EQ(found[2].attr, plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_ARCHIVE);    // ".hidden.TL1"
  EXPECT_EQ(found[3].attr, plat::FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(found[3].size, 5u);
  EXPECT_EQ(found[3].time, fs().fileAge("C:\\DATA\\0103\\0103011A.TL1"));
  EXPECT_EQ(found[5].attr, plat::FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(found[6].attr, plat::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(found[7].attr, plat::FILE_ATTRIBUTE_SYSTEM);
}

TEST_F(PosixFind, FileExistsAsksTheFirstEntryFound) {
  onC("MIX/A_FILE.TXT");
  temp.make("c/MIX/A_DIR.TXT");
  const struct {
    const char* path;
    bool exists;
  } cases[] = {
      {"C:\\MIX\\A_*.TXT", false},             // "A_DIR.TXT" comes first and is a folder
      {"C:\\MIX\\A_F*.TXT", true},
      {"C:\\MIX\\a_file.txt", true},
      {"C:\\MIX\\A_DIR.TXT", false},
      {"C:\\MIX\\*.*", false},                 // "." first
      {"C:\\DATA\\0103\\.HIDDEN.TL1", true},   // hidden and system count
      {"C:\\DATA\\0103\\SYS.*", true},
      {"C:\\DATA\\0103\\*.ZIP", false},
      {"C:\\NOWHERE\\X.TXT", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(fs().fileExists(row.path), row.exists);
  }
}

TEST_F(PosixFind, ForceDirectoriesCreatesParentsAndTakesBareRootsAsPresent) {
  // ARCHIVE, 2003 and 0103 are all missing at this point, so one call has to create three levels.
  // The trailing backslash must not count as a further, empty name.
  EXPECT_TRUE(fs().forceDirectories("C:\\ARCHIVE\\2003\\0103\\"));
  EXPECT_TRUE(fs().directoryExists("c:\\archive\\2003\\0103"));
  EXPECT_TRUE(fs().forceDirectories("C:\\ARCHIVE\\2003"));  // already there
  // D: is not in the fixture's drive table, yet its bare root counts as present. A folder below it
  // cannot be made, as the D:\X check shows.
  for (const char* root : {"D:", "D:\\", "A:", "C:\\"}) {
    SCOPED_TRACE(root);
    EXPECT_TRUE(fs().forceDirectories(root));
  }
  EXPECT_FALSE(fs().forceDirectories("D:\\X"));
  EXPECT_FALSE(fs().forceDirectories("C:\\DATA\\0103\\RO.TL1\\SUB"));  // a file is in the way
  // Unlike forceDirectories, createDir makes a single level, so a missing parent is a failure.
  EXPECT_TRUE(fs().createDir("C:\\DATA\\NEW"));
  EXPECT_FALSE(fs().createDir("C:\\NONE\\NEW"));
  EXPECT_TRUE(fs().removeDir("C:\\data\\new"));
  EXPECT_FALSE(fs().removeDir("C:\\DATA"));  // not empty
  EXPECT_FALSE(fs().removeDir("C:\\"));
}

}  // namespace
}  // namespace platform_tests
