// Files through the port: open modes, rename, copy, packed MS-DOS times.
#include <fcntl.h>

#include <cerrno>
#include <ctime>

#include "PosixFixture.h"

namespace platform_tests {
namespace {

using namespace plat;

// One file passes through the modes in turn, and each block starts from the bytes the block before
// left, so the order of the blocks matters.
TEST_F(PosixDrives, OpenModesReadWriteSeekTruncate) {
  auto f = fs().open("C:\\LOG.TXT", OpenMode::CreateNew);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->write("hello world", 11), 11);
  // Offset 6 is the "w" of "world". The five bytes overwrite that word in place, so position and
  // size both end at 11 and the file does not grow.
  ASSERT_TRUE(f->seek(6));
  EXPECT_EQ(f->write("WORLD", 5), 5);
  EXPECT_EQ(f->position(), 11);
  EXPECT_EQ(f->size(), 11);
  ASSERT_TRUE(f->truncate(5));
  ASSERT_TRUE(f->close());
  EXPECT_EQ(testing_support::readHostFile(c / "LOG.TXT"), "hello");

  // The host file is named LOG.TXT, so the refusal shows that CreateNew compares names without
  // regard to case. A plain host open would have made a second file, log.txt.
  EXPECT_EQ(fs().open("C:\\log.txt", OpenMode::CreateNew), nullptr);
  EXPECT_EQ(lastError().code, EEXIST);

  f = fs().open("C:\\log.txt", OpenMode::Append);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->write("!\r\n", 3), 3);
  // Dropping the object without close() must also leave the bytes on the host, because the next
  // line reads the file directly.
  f.reset();
  EXPECT_EQ(testing_support::readHostFile(c / "LOG.TXT"), "hello!\r\n");

  f = fs().open("C:\\LOG.TXT", OpenMode::Read);
  ASSERT_TRUE(f);
  char buffer[4];
  EXPECT_EQ(f->read(buffer, 4), 4);
  EXPECT_EQ(f->write("x", 1), -1);  // read only
  f.reset();

  // Create on an existing name empties it: the eight bytes "hello!\r\n" become size 0.
  f = fs().open("C:\\LOG.TXT", OpenMode::Create);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->size(), 0);
  // Read and ReadWrite need an existing file. Create makes the file but not its parent folder, so
  // NO\NEW.TXT fails too.
  EXPECT_EQ(fs().open("C:\\MISSING.TXT", OpenMode::Read), nullptr);
  EXPECT_EQ(fs().open("C:\\MISSING.TXT", OpenMode::ReadWrite), nullptr);
  EXPECT_EQ(fs().open("C:\\NO\\NEW.TXT", OpenMode::Create), nullptr);
  // POSIX itself lets a folder be opened for reading, so the null result pins down a refusal by
  // the port.
  temp.make("c/DIR");
  EXPECT_EQ(fs().open("C:\\DIR", OpenMode::Read), nullptr);
}

TEST_F(PosixDrives, RenameAndDelete) {
  // The lower-case host name matters here: it gives the case-only rename below something to
  // change.
  onC("a.txt", "a");
  onC("B.TXT", "b");
  EXPECT_FALSE(fs().renameFile("C:\\A.TXT", "C:\\b.txt"));  // exists
  EXPECT_EQ(lastError().code, EEXIST);
  // The target name resolves to the source itself, which must not count as a taken name. The two
  // host checks prove that the spelling on disk really changed.
  EXPECT_TRUE(fs().renameFile("C:\\A.TXT", "C:\\A.TXT"));  // case change only
  EXPECT_TRUE(std::filesystem::exists(c / "A.TXT"));
  EXPECT_FALSE(std::filesystem::exists(c / "a.txt"));
  // The third argument allows an existing target to be replaced. A.TXT is gone afterwards, which
  // is why deleting it fails next.
  EXPECT_TRUE(fs().renameFile("C:\\A.TXT", "C:\\B.TXT", true));
  EXPECT_EQ(testing_support::readHostFile(c / "B.TXT"), "a");
  EXPECT_FALSE(fs().deleteFile("C:\\A.TXT"));
  EXPECT_TRUE(fs().deleteFile("C:\\b.txt"));
  temp.make("c/DIR");
  EXPECT_FALSE(fs().deleteFile("C:\\DIR"));
}

// A rename to a name its caller knows is free takes the name as written
// and never replaces a file under it, whoever made it; a move to another
// folder is the ordinary, checked rename.
TEST_F(PosixDrives, RenameToAFreeNameNeverReplaces) {
  onC("T1.TMP", "new");
  onC("TAKEN.TXT", "made meanwhile");
  EXPECT_FALSE(fs().renameToFreeName("C:\\T1.TMP", "C:\\TAKEN.TXT"));
  EXPECT_EQ(lastError().code, EEXIST);
  EXPECT_EQ(testing_support::readHostFile(c / "TAKEN.TXT"), "made meanwhile");
  EXPECT_TRUE(fs().renameToFreeName("C:\\T1.TMP", "C:\\Free.txt"));
  EXPECT_EQ(testing_support::readHostFile(c / "Free.txt"), "new");
  EXPECT_FALSE(std::filesystem::exists(c / "T1.TMP"));
  onC("SUB/other.txt", "there");
  // The host has "other.txt", a different name to a case-sensitive file system. The move is still
  // refused, because the check for a taken name ignores case.
  EXPECT_FALSE(fs().renameToFreeName("C:\\Free.txt", "C:\\SUB\\OTHER.TXT"));
  EXPECT_EQ(lastError().code, EEXIST);
  EXPECT_TRUE(fs().renameToFreeName("C:\\Free.txt", "C:\\SUB\\MOVED.TXT"));
  EXPECT_EQ(testing_support::readHostFile(c / "SUB/MOVED.TXT"), "new");
}

TEST_F(PosixDrives, CopyKeepsTimeAndAttributesAndReportsArchive) {
  onC("SRC.DAT", "contents");
  // Time and attributes are set on the source before copying, so the same values can be looked for
  // on the copy. The copy also gains the archive bit, which the source was not given.
  ASSERT_TRUE(fs().setFileAge("C:\\SRC.DAT", 0x2E2F6A00));
  ASSERT_TRUE(fs().setAttributes("C:\\SRC.DAT", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(fs().forceDirectories("A:\\COPY"));
  ASSERT_TRUE(fs().copyFile("C:\\SRC.DAT", "A:\\COPY\\DST.DAT", true));
  EXPECT_EQ(testing_support::readHostFile(disk1 / "COPY/DST.DAT"), "contents");
  EXPECT_EQ(fs().fileAge("A:\\COPY\\DST.DAT"), 0x2E2F6A00);
  EXPECT_EQ(fs().getAttributes("A:\\COPY\\DST.DAT"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  // With true as the last argument any existing target is refused. With false it may be replaced,
  // but not when it is read-only or is the source under another spelling.
  EXPECT_FALSE(fs().copyFile("C:\\SRC.DAT", "A:\\COPY\\DST.DAT", true));  // exists
  EXPECT_FALSE(fs().copyFile("C:\\SRC.DAT", "A:\\COPY\\DST.DAT", false)); // read-only target
  EXPECT_FALSE(fs().copyFile("C:\\SRC.DAT", "C:\\src.dat", false));       // onto itself
  EXPECT_FALSE(fs().copyFile("C:\\NONE.DAT", "C:\\X.DAT", false));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk1 / "COPY"), {}), 1);  // no leftovers
}

TEST_F(PosixDrives, PackedTimesAreLocalMsDosStamps) {
  auto file = onC("T.DAT");
  struct tm local{};
  local.tm_year = 2003 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 15;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;  // odd seconds round down
  // -1 lets mktime work out whether summer time applies, so the local hour stays 13 in the time
  // zone of the machine running the test.
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  // The high half holds the year since 1980, month and day; the low half holds hour, minute and
  // seconds divided by two. Here 2003 gives 23 and 31 seconds give 15, which makes 0x2E2F6DAF.
  const int32_t packed = ((23 << 9 | 1 << 5 | 15) << 16) | (13 << 11 | 45 << 5 | 15);
  EXPECT_EQ(fs().fileAge("C:\\T.DAT"), packed);
  EXPECT_EQ(fs().findFiles("C:\\T.DAT", faArchive).at(0).time, packed);

  const int32_t later = ((24 << 9 | 12 << 5 | 31) << 16) | (23 << 11 | 59 << 5 | 29);  // 2004-12-31 23:59:58
  ASSERT_TRUE(fs().setFileAge("C:\\T.DAT", later));
  EXPECT_EQ(fs().fileAge("C:\\T.DAT"), later);
  // 13 fits the four bits of the month field, so the value has to be rejected as a date and not
  // for its size.
  EXPECT_FALSE(fs().setFileAge("C:\\T.DAT", (23 << 9 | 13 << 5 | 1) << 16));  // month 13
  EXPECT_EQ(fs().fileAge("C:\\NONE.DAT"), -1);
  // A folder has a time on the host, yet fileAge answers -1 for it, just as for a missing file.
  temp.make("c/DIR");
  EXPECT_EQ(fs().fileAge("C:\\DIR"), -1);
}

}  // namespace
}  // namespace platform_tests
