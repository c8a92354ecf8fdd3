// Windows attributes kept in user.DOSATTRIB: defaults, round trip, ARCHIVE
// coming back after a write, READONLY enforced also for root, and a file
// system without extended attributes.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "PosixFixture.h"
#include "platform/posix/DosAttributes.h"

namespace platform_tests {
namespace {

using namespace plat;

TEST_F(PosixDrives, AttributesDefaultsAndRoundTrip) {
  auto file = onC("F.DAT");
  onC(".profile");
  temp.make("c/SUB");
  EXPECT_EQ(fs().getAttributes("C:\\F.DAT"), FILE_ATTRIBUTE_ARCHIVE);  // never set
  EXPECT_EQ(fs().getAttributes("C:\\SUB"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(fs().getAttributes("C:\\"), FILE_ATTRIBUTE_DIRECTORY);
  // The host name is .profile: the lookup ignores case, and the leading dot alone yields HIDDEN on
  // top of the default ARCHIVE.
  EXPECT_EQ(fs().getAttributes("C:\\.PROFILE"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(fs().getAttributes("C:\\NONE"), INVALID_FILE_ATTRIBUTES);

  // NORMAL means no other bits, so it is stored as 0x0 and reported when nothing is set. DIRECTORY
  // describes the kind of entry and is not stored for a file: 0x20 | 0x10 becomes 0x20. The value
  // 0x26 is HIDDEN 0x02, SYSTEM 0x04 and ARCHIVE 0x20. READONLY from the first row does not stop
  // later rows from setting attributes.
  const struct {
    uint32_t set, reported;
    const char* stored;
  } cases[] = {
      {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY, "0x1"},
      {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, 0x26, "0x26"},
      {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL, "0x0"},
      {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_ARCHIVE, "0x20"},
      {0, FILE_ATTRIBUTE_NORMAL, "0x0"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.stored);
    ASSERT_TRUE(fs().setAttributes("c:\\f.dat", row.set));
    EXPECT_EQ(fs().getAttributes("C:\\F.DAT"), row.reported);
    EXPECT_EQ(xattr(file, "user.DOSATTRIB"), row.stored);
  }
  ASSERT_TRUE(fs().setAttributes("C:\\SUB", FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(fs().getAttributes("C:\\SUB"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
}

TEST(DosAttribValue, ReadsWineAndSambaForms) {
  using posix::parseDosAttrib;
  EXPECT_EQ(parseDosAttrib("0x20"), 0x20u);
  EXPECT_EQ(parseDosAttrib(std::string("0x21\0", 5)), 0x21u);
  EXPECT_EQ(parseDosAttrib("0X3"), 0x3u);
  // Samba 4 record, version 4: empty text, version, level, valid flags, attributes.
  const unsigned char samba[] = {0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x21, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0};
  // The size is passed because the record begins with zero bytes and would look empty as a C
  // string. The attributes are the little-endian word at offset 12.
  EXPECT_EQ(parseDosAttrib(std::string_view(reinterpret_cast<const char*>(samba), sizeof samba)), 0x21u);
  // nullopt differs from 0, which is a valid stored value and reads back as NORMAL.
  EXPECT_EQ(parseDosAttrib("junk"), std::nullopt);
  EXPECT_EQ(parseDosAttrib(""), std::nullopt);
}

class SavedFile : public PosixDrives {
 protected:
  void SetUp() override {
    // This override replaces the base's SetUp, so that one has to be called by hand before onC()
    // and fs() are used.
    PosixDrives::SetUp();
    file = onC("RESULT/0103011A.RE1", "record");
    ASSERT_TRUE(fs().setFileAge("C:\\RESULT\\0103011A.RE1", 0x2E2F6A00));  // an old time stamp
    ASSERT_TRUE(fs().setAttributes("C:\\RESULT\\0103011A.RE1", FILE_ATTRIBUTE_NORMAL));
    // Taken after setFileAge, so it holds the old stamp, which tests put back to hide a write.
    old = std::filesystem::last_write_time(file);
  }
  uint32_t attributes() { return fs().getAttributes("C:\\RESULT\\0103011A.RE1"); }
  std::filesystem::path file;
  std::filesystem::file_time_type old;
};

TEST_F(SavedFile, ShowsArchiveAgainAfterWritesThroughTheLayer) {
  EXPECT_EQ(attributes(), FILE_ATTRIBUTE_NORMAL);
  auto f = fs().open("C:\\RESULT\\0103011A.RE1", OpenMode::ReadWrite);
  ASSERT_TRUE(f);
  EXPECT_EQ(attributes(), FILE_ATTRIBUTE_NORMAL);  // opening is not writing
  // One byte written over the first of six leaves the size at 6, and the time is put back after
  // the close, so neither can give the write away: the layer has to note its own writes.
  ASSERT_EQ(f->write("R", 1), 1);                  // same size
  ASSERT_TRUE(f->close());
  std::filesystem::last_write_time(file, old);     // even with the old time put back
  EXPECT_EQ(attributes(), FILE_ATTRIBUTE_ARCHIVE);
}

TEST_F(SavedFile, ShowsArchiveAgainAfterWritesByOthers) {
  const struct {
    const char* what;
    std::string contents;
    bool restoreTime;
  } cases[] = {
      {"same size, new time", "RECORD", false},
      {"old time, other size", "record+more", true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(fs().setAttributes("C:\\RESULT\\0103011A.RE1", FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(attributes(), FILE_ATTRIBUTE_NORMAL);
    // Goes straight to the host file, past the layer. Truncating keeps the inode and its extended
    // attributes, so the stored NORMAL is still there and has to be recognised as out of date. The
    // temporary stream closes at the end of this statement, before the time is changed.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << row.contents;
    if (row.restoreTime) std::filesystem::last_write_time(file, old);
    EXPECT_EQ(attributes(), FILE_ATTRIBUTE_ARCHIVE);
  }
}

TEST_F(SavedFile, StaysSavedWhenOnlyReadOrRestamped) {
  auto f = fs().open("C:\\RESULT\\0103011A.RE1", OpenMode::Read);
  ASSERT_TRUE(f);
  char buffer[16];
  EXPECT_EQ(f->read(buffer, sizeof buffer), 6);
  f.reset();
  // This changes the time as a write by another program would, yet it must not count as one.
  ASSERT_TRUE(fs().setFileAge("C:\\RESULT\\0103011A.RE1", 0x2E2F6B00));
  EXPECT_EQ(attributes(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(fs().renameFile("C:\\RESULT\\0103011A.RE1", "C:\\RESULT\\MOVED.RE1"));
  EXPECT_EQ(fs().getAttributes("C:\\RESULT\\MOVED.RE1"), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(PosixDrives, ReadOnlyRefusesWritesAndDeletesEvenForRoot) {
  auto file = onC("JOURNAL.TXT", "kept");
  auto other = onC("OTHER.TXT", "other");
  temp.make("c/LOCKED");
  ASSERT_TRUE(fs().setAttributes("C:\\JOURNAL.TXT", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(fs().setAttributes("C:\\LOCKED", FILE_ATTRIBUTE_READONLY));
  // The tests run as root here, where host permissions would let all of this through.

  for (auto mode : {OpenMode::ReadWrite, OpenMode::Create, OpenMode::Append, OpenMode::CreateNew}) {
    SCOPED_TRACE(static_cast<int>(mode));
    EXPECT_EQ(fs().open("C:\\journal.txt", mode), nullptr);
    EXPECT_NE(plat::lastError().code, 0);
  }
  EXPECT_FALSE(fs().deleteFile("C:\\JOURNAL.TXT"));
  EXPECT_EQ(plat::lastError().code, EACCES);
  // The last arguments have opposite senses: true lets renameFile replace the target, false lets
  // copyFile do so. The refusals therefore come from READONLY and not from the target being there.
  EXPECT_FALSE(fs().renameFile("C:\\OTHER.TXT", "C:\\JOURNAL.TXT", true));
  EXPECT_FALSE(fs().copyFile("C:\\OTHER.TXT", "C:\\JOURNAL.TXT", false));
  EXPECT_FALSE(fs().setFileAge("C:\\JOURNAL.TXT", 0x2E2F6A00));
  EXPECT_FALSE(fs().removeDir("C:\\LOCKED"));
  // Opening with Create would have emptied the file if the refusal came only afterwards.
  EXPECT_EQ(testing_support::readHostFile(file), "kept");
  EXPECT_TRUE(std::filesystem::is_directory(c / "LOCKED"));

  EXPECT_TRUE(fs().open("C:\\JOURNAL.TXT", OpenMode::Read));
  EXPECT_TRUE(fs().renameFile("C:\\JOURNAL.TXT", "C:\\JOURNAL.OLD"));  // renaming itself is allowed
  ASSERT_TRUE(fs().setAttributes("C:\\JOURNAL.OLD", FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(fs().deleteFile("C:\\JOURNAL.OLD"));
}

// ramfs keeps no extended attributes; mounting it needs privileges.
TEST_F(PosixDrives, FileSystemWithoutExtendedAttributesRefusesToSetThem) {
  auto mountPoint = temp.make("c/RAM");
  if (::mount("none", mountPoint.c_str(), "ramfs", 0, nullptr) != 0)
    GTEST_SKIP() << "cannot mount a ramfs here: " << std::strerror(errno);
  // Declared once the mount has succeeded, so a skipped test unmounts nothing. As a local it is
  // destroyed before the fixture, so the mount is gone before temp is, also after a failed
  // assertion. MNT_DETACH works even while files are in use.
  struct Unmount {
    std::filesystem::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mountPoint};
  // Created after the mount; made earlier, the file would lie hidden beneath it.
  onC("RAM/F.DAT");
  EXPECT_FALSE(fs().setAttributes("C:\\RAM\\F.DAT", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(plat::lastError().code, ENOTSUP);
  EXPECT_NE(plat::lastError().message.find("extended attributes"), std::string::npos);
  EXPECT_EQ(fs().getAttributes("C:\\RAM\\F.DAT"), FILE_ATTRIBUTE_ARCHIVE);  // nothing faked
  EXPECT_TRUE(fs().deleteFile("C:\\RAM\\F.DAT"));
}

}  // namespace
}  // namespace platform_tests
