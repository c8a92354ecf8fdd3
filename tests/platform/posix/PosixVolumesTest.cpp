// Volumes of folder-backed drives: labels, free space capped by Capacity,
// missing and changed media, temporary files, the program's folder.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "PosixFixture.h"
#include "platform/WinPath.h"

namespace platform_tests {
namespace {

using namespace plat;

// Changes the host folders behind A: and C: directly and then asks volumes() and fs() what they
// see, or sets something through the layer and looks at the host. disk1 is the folder behind A:, c
// the one behind C:, and Q: is a letter with no drive. A query that finds no volume gives nullopt,
// a refused change gives false, and the reason is read from lastError() right after the call. The
// later tests do the same for temporary files and the program's folder, which depend on TMPDIR,
// process numbers and the host's current folder.
TEST_F(PosixDrives, LabelsLiveInTheWindowsLabelFile) {
  EXPECT_EQ(volumes().volumeLabel("A:\\"), "");
  ASSERT_TRUE(volumes().setVolumeLabel("A:\\", "METEO0103"));
  EXPECT_EQ(testing_support::readHostFile(disk1 / ".windows-label"), "METEO0103\n");
  EXPECT_EQ(volumes().volumeLabel("a:\\"), "METEO0103");
  // The reader drops a CRLF line end as well as the single LF that the layer itself writes.
  temp.write("disk1/.windows-label", "STATION\r\n");  // written elsewhere
  EXPECT_EQ(volumes().volumeLabel("A:"), "STATION");
  // Setting an empty label removes the label file instead of leaving an empty one behind.
  ASSERT_TRUE(volumes().setVolumeLabel("A:\\", ""));
  EXPECT_FALSE(std::filesystem::exists(disk1 / ".windows-label"));
  EXPECT_EQ(volumes().volumeLabel("A:\\"), "");
  // An empty string means a volume without a label; nullopt means there is no volume to ask.
  EXPECT_EQ(volumes().volumeLabel("Q:\\"), std::nullopt);
}

TEST_F(PosixDrives, FreeSpaceIsCappedByCapacity) {
  EXPECT_EQ(volumes().totalSpace("A:\\"), 1457664u);
  EXPECT_EQ(volumes().freeSpace("A:\\"), 1457664u);
  temp.write("disk1/ARCHIVE/0103.ZIP", std::string(1000000, 'z'));
  temp.write("disk1/.windows-label", "LABEL\n");  // a file like any other
  // Sizes count to the byte, label file included: 1457664 - 1000000 = 457664, less the 6 bytes of
  // "LABEL\n".
  EXPECT_EQ(volumes().freeSpace("A:\\"), 457664u - 6u);
  temp.write("disk1/MORE.ZIP", std::string(600000, 'z'));
  // The files now take 1600006 bytes, more than the 1457664 of the drive. The answer stops at 0,
  // where an unsigned subtraction would wrap to a huge number.
  EXPECT_EQ(volumes().freeSpace("A:\\"), 0u);
  auto freeC = volumes().freeSpace("C:\\");
  auto totalC = volumes().totalSpace("C:\\");
  // Both optionals must hold a value before the lines below dereference them.
  ASSERT_TRUE(freeC && totalC);
  EXPECT_GT(*freeC, 0u);
  EXPECT_LE(*freeC, *totalC);
  EXPECT_EQ(volumes().freeSpace("Q:\\"), std::nullopt);
}

TEST_F(PosixDrives, AMediumKeepsItsSerialUntilItIsMadeAgain) {
  const auto first = volumes().volumeSerial("A:\\");
  // Without this check two failed queries would compare equal below, nullopt to nullopt.
  ASSERT_TRUE(first) << lastError().message;
  EXPECT_EQ(volumes().volumeSerial("a:"), first);
  EXPECT_NE(volumes().volumeSerial("C:\\"), first);

  // Another diskette in the drive, then the first one back.
  ASSERT_TRUE(volumes().changeMedium('A', temp.make("disk2").string()));
  const auto second = volumes().volumeSerial("A:\\");
  ASSERT_TRUE(second) << lastError().message;
  EXPECT_NE(second, first);
  // The same folder put back gives the same serial, so the serial goes with the medium and not
  // with the letter or the number of changes.
  ASSERT_TRUE(volumes().changeMedium('A', disk1.string()));
  EXPECT_EQ(volumes().volumeSerial("A:\\"), first);

  // Taken out: no serial; formatted again (the folder made anew): a new one.
  std::filesystem::remove_all(disk1);
  EXPECT_EQ(volumes().volumeSerial("A:\\"), std::nullopt);
  EXPECT_EQ(lastError().code, ENOMEDIUM);
  // The path is the same as before, yet the serial must differ: a serial worked out from the path
  // alone would fail here.
  temp.make("disk1");
  const auto remade = volumes().volumeSerial("A:\\");
  ASSERT_TRUE(remade) << lastError().message;
  EXPECT_NE(remade, first);
  EXPECT_EQ(volumes().volumeSerial("Q:\\"), std::nullopt);
}

TEST_F(PosixDrives, MissingMediumFailsEverythingOnTheDrive) {
  temp.write("disk2/DISK2.TXT", "second diskette");
  std::filesystem::remove_all(disk1);  // diskette taken out
  // The drive type stays known without a medium; the calls below, which need the folder, fail.
  EXPECT_EQ(fs().driveType("A:\\"), DRIVE_REMOVABLE);
  EXPECT_EQ(volumes().volumeLabel("A:\\"), std::nullopt);
  EXPECT_EQ(lastError().code, ENOMEDIUM);
  EXPECT_EQ(volumes().freeSpace("A:\\"), std::nullopt);
  EXPECT_FALSE(volumes().setVolumeLabel("A:\\", "X"));
  EXPECT_FALSE(fs().forceDirectories("A:\\ARCHIVE"));
  EXPECT_EQ(lastError().code, ENOMEDIUM);
  EXPECT_FALSE(fs().directoryExists("A:\\"));
  // A search has no error value of its own here: a missing medium looks like an empty result.
  EXPECT_TRUE(fs().findFiles("A:\\*.*", faAnyFile).empty());
  EXPECT_EQ(fs().open("A:\\X.TXT", OpenMode::Create), nullptr);

  ASSERT_TRUE(volumes().changeMedium('a', (temp.path() / "disk2").string()));
  // The host file is DISK2.TXT; the lookup ignores letter case.
  EXPECT_TRUE(fs().fileExists("A:\\disk2.txt"));
  EXPECT_EQ(volumes().volumeLabel("A:\\"), "");
  // An empty folder name takes the medium out, and the drive then answers as it did when its
  // folder was deleted.
  ASSERT_TRUE(volumes().changeMedium('A', ""));
  EXPECT_FALSE(fs().fileExists("A:\\DISK2.TXT"));
  EXPECT_EQ(volumes().volumeLabel("A:\\"), std::nullopt);

  EXPECT_FALSE(volumes().changeMedium('C', (temp.path() / "disk2").string()));  // fixed drive
  EXPECT_FALSE(volumes().changeMedium('Q', (temp.path() / "disk2").string()));
  // The refused changes must leave C: on the folder it had.
  EXPECT_EQ(fs().hostPath("C:\\"), c.string());
}

// Sets TMPDIR for one test.
class TmpDirScope {
 public:
  explicit TmpDirScope(const std::string& value) {
    // The value is copied into a string because setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  // A variable that was not set before is unset again, since an empty TMPDIR is not the same as
  // none.
  ~TmpDirScope() { old_ ? ::setenv("TMPDIR", old_->c_str(), 1) : ::unsetenv("TMPDIR"); }

 private:
  std::optional<std::string> old_;
};

TEST_F(PosixDrives, TemporaryFolderAndFiles) {
  auto tmp = temp.make("c/Temp");
  {
    TmpDirScope scope(tmp.string());
    // The host folder lies below C:'s folder, so it is told as a path on C:, with a closing
    // backslash.
    EXPECT_EQ(volumes().tempPath(), "C:\\Temp\\");
  }
  {
    // Outside every drive: the program folder's hidden ~TEMP stands in,
    // created when first asked for.
    TmpDirScope scope(config.string());
    EXPECT_FALSE(std::filesystem::exists(c / "~TEMP"));
    EXPECT_EQ(volumes().tempPath(), "C:\\~TEMP\\");
    EXPECT_TRUE(std::filesystem::is_directory(c / "~TEMP"));
    EXPECT_EQ(fs().getAttributes("C:\\~TEMP") & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(volumes().tempPath(), "C:\\~TEMP\\");
    // A file in its place leaves no temporary folder at all.
    std::filesystem::remove(c / "~TEMP");
    // The host name is in lower case and still blocks ~TEMP, because names on a drive match
    // without regard to case.
    temp.write("c/~temp", "not a folder");
    EXPECT_EQ(volumes().tempPath(), "");
    std::filesystem::remove(c / "~temp");
  }
  temp.write("c/Temp/zzz0001.tmp", "");
  // Only the first three letters of the prefix are used: "zzzip" and "zzz" both give names that
  // begin with zzz.
  const std::string first = volumes().tempFileName("C:\\TEMP", "zzzip");
  const std::string second = volumes().tempFileName("C:\\TEMP\\", "zzz");
  ASSERT_NE(first, "");
  ASSERT_NE(second, "");
  EXPECT_NE(first, second);
  for (const auto& name : {first, second}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(extractFilePath(name), "C:\\TEMP\\");
    const std::string file = extractFileName(name);
    const std::string owner = "-" + std::to_string(::getpid()) + ".TMP";
    // Seven characters come before the owner part: three of prefix and four of number, as in
    // zzz002A-123.TMP for process 123.
    ASSERT_EQ(file.size(), 7 + owner.size());
    EXPECT_EQ(file.substr(0, 3), "zzz");
    EXPECT_EQ(file.substr(7), owner) << "the name tells which process made it";
    // The number 0001 is taken by zzz0001.tmp, although that name carries no process number.
    EXPECT_NE(upperLatin(file.substr(0, 7)), "ZZZ0001");
    // The call leaves an empty file under the name it returns, which keeps the name taken.
    EXPECT_EQ(fs().fileSize(name), 0);
  }
  EXPECT_EQ(volumes().tempFileName("C:\\NOWHERE", "zzz"), "");

  // A caller that knows the folder's names has them passed over: all but
  // one name taken leaves that one.
  const std::string owner = "-" + std::to_string(::getpid()) + ".TMP";
  std::set<std::string> held;
  // Numbers 0001 to FFFF are held except 002A. 0000 is not in the set, so the expected answer also
  // rests on zero not being handed out.
  for (unsigned value = 1; value <= 0xFFFF; ++value) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", value);
    if (value != 0x2A) held.insert("ZZZ" + std::string(hex) + owner);
  }
  EXPECT_EQ(volumes().tempFileNameAmong("C:\\TEMP", "zzz", held), "C:\\TEMP\\zzz002A" + owner);
}

// Work files of a process that no longer runs are removed; those of live
// processes and files of other names stay.
TEST_F(PosixDrives, StaleTemporaryFilesOfDeadProcessesAreRemoved) {
  const pid_t dead = [] {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream buffers inherited from the test program. The parent
    // then reaps the child, since an unreaped one would still count as an existing process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }();
  const std::string live = std::to_string(::getpid()), gone = std::to_string(dead);
  // The flag says whether the file must go. The names that stay each break one part of the
  // pattern: a live owner, no owner, G as a hex digit, another prefix, another ending.
  const std::vector<std::pair<std::string, bool>> files = {
      {"zdl1A2B-" + gone + ".TMP", true},   {"zzzFFFF-" + gone + ".TMP", true},
      {"zsp0001-" + gone + ".TMP", true},   {"zdl1A2B-" + live + ".TMP", false},
      {"zdl1A2B-1.TMP", false},             // init runs
      {"zdl1A2B.TMP", false},               {"zdl1A2G-" + gone + ".TMP", false},
      {"DATA-" + gone + ".TMP", false},     {"zdl1A2B-" + gone + ".ZIP", false},
      {"zdl1A2B-" + gone + "x.TMP", false},  {"ABCDEF12-" + gone + ".TMP", false},
  };
  for (const auto& [name, stale] : files) temp.write("c/TEMP/" + name, "x");
  temp.make("c/TEMP/zdl0002-" + gone + ".TMP");  // a folder is never ours
  // Three is the number of rows marked true; the folder of a matching name is not counted.
  EXPECT_EQ(volumes().removeStaleTempFiles("C:\\TEMP"), 3);
  for (const auto& [name, stale] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(std::filesystem::exists(c / "TEMP" / name), !stale);
  }
  EXPECT_EQ(volumes().removeStaleTempFiles("C:\\NOWHERE"), 0);
}

TEST_F(PosixDrives, ProgramFolderIsMappedThroughTheDrives) {
  // The test program lies on no drive of this table: the folder it was
  // started in stands in.
  EXPECT_EQ(volumes().programFolder(), "C:\\");
  temp.make("c/STATION/BACKUP");
  ASSERT_TRUE(testing_support::succeeded(plat::posix::setCurrentHostDir((c / "STATION/BACKUP").string())));
  EXPECT_EQ(volumes().programFolder(), "C:\\STATION\\BACKUP\\");
  ASSERT_TRUE(testing_support::succeeded(plat::posix::setCurrentHostDir(c.string())));
  // This replaces the whole table. E: is the host's root, so the test program now lies on a drive.
  ASSERT_TRUE(testing_support::succeeded(
      plat::posix::setDrives({{'C', c.string(), DRIVE_FIXED, {}}, {'E', "/", DRIVE_FIXED, {}}})));
  const std::string folder = volumes().programFolder();
  ASSERT_EQ(folder.substr(0, 3), "E:\\");
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(fs().hostPath(folder)) / "test_platform"));
}

}  // namespace
}  // namespace platform_tests
