// The saved mark: made only from evidence that matches the file, kept with
// a digest of the content, and trusted only while time, size and content
// are those it was made from. Real files, real extended attributes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fstream>

#include "PosixFixture.h"
#include "platform/ErrorCodes.h"
#include "platform/posix/ContentReading.h"
#include "platform/posix/SavedState.h"
#include "support/FileRights.h"
#include "support/TmpfsMount.h"

namespace platform_tests {
namespace {

using namespace plat;

// Puts "record" into a real file, marks it with markSaved, changes it through the host or through
// the layer, and then asks two questions. getAttributes compares time and size, while
// savedMarkHolds also checks the content, so the two may disagree: a same-size rewrite with its
// old time put back still reports NORMAL but no longer holds. The mark lives in two extended
// attributes, user.DOSATTRIB for the bits and user.talvero.saved for time, size and digest. kPath
// and the fixture's file name the same file, once as a drive path and once on the host.
constexpr const char* kPath = "C:\\RESULT\\0403011A.RE1";
// Size and CRC of the content the fixture writes. If that text changes, both numbers must change
// with it, or markSaved refuses the file.
constexpr ContentEvidence kRecord{6, 0x9b349f91};  // "record"

// Takes seconds as long long so that times before 1970 and past 32 bits can be written down
// directly.
struct timespec at(long long seconds, long nanoseconds = 0) {
  struct timespec t{};
  t.tv_sec = static_cast<time_t>(seconds);
  t.tv_nsec = nanoseconds;
  return t;
}

// Sets the modification time behind the layer's back. A failed ASSERT here leaves only this
// helper; the calling test runs on.
void setHostTime(const std::filesystem::path& file, struct timespec mtime) {
  // The order is access time, then modification time; UTIME_OMIT leaves the first as it is.
  const struct timespec times[2] = {{0, UTIME_OMIT}, mtime};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << std::strerror(errno);
}

struct timespec hostTime(const std::filesystem::path& file) {
  struct stat st{};
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
  // one. After a failure the time is zero.
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_mtim;
}

void setXattr(const std::filesystem::path& file, const char* name, const std::string& value) {
  // Flag 0 creates the attribute or replaces it. The length is passed, so no closing null is
  // stored.
  ASSERT_EQ(::setxattr(file.c_str(), name, value.data(), value.size(), 0), 0) << std::strerror(errno);
}

class SavedMark : public PosixDrives {
 protected:
  void SetUp() override {
    // The drives must exist before a file can be put on C:.
    PosixDrives::SetUp();
    file = onC("RESULT/0403011A.RE1", "record");
    // The 500 nanoseconds matter: a mark that kept whole seconds would not match this time.
    setHostTime(file, at(1080000000, 500));  // a whole-second-plus time stamp of 2004
  }
  bool holds() { return fs().savedMarkHolds(kPath); }
  uint32_t attributes() { return fs().getAttributes(kPath); }
  // Writes past the layer, so the attributes of the mark stay as they were and only the file
  // itself changes.
  void rewrite(const std::string& bytes, bool keepTime) {
    // Must be read before the stream below truncates the file and gives it a new time.
    const auto time = hostTime(file);
    // The stream is a temporary and closes at the end of this statement, so its last write comes
    // before the time is put back.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    if (keepTime) setHostTime(file, time);
  }
  std::filesystem::path file;
};

TEST_F(SavedMark, HoldsOnlyWhileTimeSizeAndContentAreThoseMarked) {
  const struct {
    const char* what;
    std::function<void()> change;
    bool holds;
    uint32_t reported;  // getAttributes: the cheap time and size compare
  } cases[] = {
      {"untouched", [] {}, true, FILE_ATTRIBUTE_NORMAL},
      {"read", [this] { (void)fs().open(kPath, OpenMode::Read); }, true, FILE_ATTRIBUTE_NORMAL},
      {"new time stamp through the layer", [this] { ASSERT_TRUE(fs().setFileAge(kPath, 0x30A16000)); },
       true, FILE_ATTRIBUTE_NORMAL},
      {"READONLY added later", [this] { ASSERT_TRUE(fs().setAttributes(kPath, FILE_ATTRIBUTE_READONLY)); },
       true, FILE_ATTRIBUTE_READONLY},
      {"same-size rewrite, time put back", [this] { rewrite("RECORD", true); }, false,
       FILE_ATTRIBUTE_NORMAL},
      {"same-size rewrite, then NORMAL set again",
       [this] {
         // Setting NORMAL on changed content must not turn the old digest into a valid mark.
         rewrite("RECORD", true);
         ASSERT_TRUE(fs().setAttributes(kPath, FILE_ATTRIBUTE_NORMAL));
       },
       false, FILE_ATTRIBUTE_NORMAL},
      {"appended, time put back", [this] { rewrite("record+more", true); }, false,
       FILE_ATTRIBUTE_ARCHIVE},
      {"same content, other time", [this] { setHostTime(file, at(1080000002)); }, false,
       FILE_ATTRIBUTE_ARCHIVE},
      {"ARCHIVE set again", [this] { ASSERT_TRUE(fs().setAttributes(kPath, FILE_ATTRIBUTE_ARCHIVE)); },
       false, FILE_ATTRIBUTE_ARCHIVE},
      {"written through the layer",
       [this] {
         auto f = fs().open(kPath, OpenMode::ReadWrite);
         ASSERT_TRUE(f);
         // One byte over the first leaves the size at 6, so the size cannot give this change away.
         ASSERT_EQ(f->write("R", 1), 1);
         ASSERT_TRUE(f->close());
       },
       false, FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // Each row starts from the same content and time, set before markSaved because the mark
    // records both and the evidence must match.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "record";
    setHostTime(file, at(1080000000, 500));
    ASSERT_TRUE(fs().setAttributes(kPath, FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(fs().markSaved(kPath, kRecord)) << lastError().message;
    // Without this, a row that expects false would pass even if the mark had never been made.
    ASSERT_TRUE(holds());
    row.change();
    EXPECT_EQ(holds(), row.holds);
    EXPECT_EQ(attributes(), row.reported);
  }
}

// The mark speaks for the file under its name: renamed, no copy carries
// the new name, so it is fresh there (and holds again once named back).
TEST_F(SavedMark, DoesNotFollowTheFileToAnotherName) {
  ASSERT_TRUE(fs().markSaved(kPath, kRecord)) << lastError().message;
  const auto renamed = file.parent_path() / "0403011a.RE1";
  // A rename keeps content, time and extended attributes, so the new name alone must make the mark
  // fail. It differs from the old one in the case of a single letter.
  std::filesystem::rename(file, renamed);
  EXPECT_FALSE(fs().savedMarkHolds("C:\\RESULT\\0403011a.RE1"));
  std::filesystem::rename(renamed, file);
  EXPECT_TRUE(holds());
}

TEST_F(SavedMark, ClearedArchiveWithoutStoredDigestNeverHolds) {
  // Version, modification time in nanoseconds, size: 1080000000 s and 500 ns become
  // 1080000000000000500. A digest would be the fourth field.
  const std::string now = "2 1080000000000000500 6";
  // No row holds, but the reported bits differ. With no stored state, or one that merely lacks a
  // digest, the cleared ARCHIVE is believed and NORMAL comes back; a malformed state or unreadable
  // bits give ARCHIVE.
  const struct {
    const char* what;
    const char* dosattrib;
    std::string state;  // empty: none stored
    uint32_t reported;
  } cases[] = {
      {"another tool's 0x0, nothing kept", "0x0", "", FILE_ATTRIBUTE_NORMAL},
      {"an older mark: time and size only", "0x0", "1080000000000000500 6", FILE_ATTRIBUTE_NORMAL},
      {"a mark set as plain attributes", "0x0", now, FILE_ATTRIBUTE_NORMAL},
      {"digest cut short", "0x0", now + " 1234", FILE_ATTRIBUTE_ARCHIVE},
      {"digest not hex", "0x0", now + " zzzzzzzzzzzzzzzz", FILE_ATTRIBUTE_ARCHIVE},
      {"unknown version", "0x0", "3 1080000000000000500 6 0123456789abcdef", FILE_ATTRIBUTE_ARCHIVE},
      {"time not a number", "0x0", "2 10800000x0000000500 6 0123456789abcdef", FILE_ATTRIBUTE_ARCHIVE},
      {"negative size", "0x0", "2 1080000000000000500 -6 0123456789abcdef", FILE_ATTRIBUTE_ARCHIVE},
      {"extra field", "0x0", now + " 0123456789abcdef 1", FILE_ATTRIBUTE_ARCHIVE},
      {"bits unreadable", "junk", now + " 0123456789abcdef", FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(fs().setAttributes(kPath, FILE_ATTRIBUTE_ARCHIVE));
    // The raw attributes are written after the layer's call, which would otherwise overwrite them.
    setXattr(file, "user.DOSATTRIB", row.dosattrib);
    if (!row.state.empty()) setXattr(file, "user.talvero.saved", row.state);
    EXPECT_FALSE(holds());
    EXPECT_EQ(attributes(), row.reported);
  }
  // The real digest of the file, in a well-formed value, is what holds.
  ASSERT_TRUE(fs().markSaved(kPath, kRecord));
  const std::string stored = xattr(file, "user.talvero.saved");
  // rfind with position 0 asks whether the text starts with this prefix. Storing the mark must not
  // move the file's time, or the prefix would differ.
  ASSERT_EQ(stored.rfind(now + " ", 0), 0u) << stored;
  auto parsed = posix::parseSavedState(stored);
  ASSERT_TRUE(parsed && parsed->digest);
  // Parsing and formatting must be exact opposites, down to the last character.
  EXPECT_EQ(posix::formatSavedState(*parsed), stored);
  EXPECT_TRUE(holds());
}

// Each row has one wrong number: the first keeps size 6 with another CRC, the second keeps the CRC
// with size 11. The message must name the one that is wrong, and no attribute may be written.
TEST_F(SavedMark, RefusesEvidenceThatDoesNotMatchAndLeavesTheFileFresh) {
  const struct {
    const char* what;
    ContentEvidence evidence;
    const char* reason;
  } cases[] = {
      {"other CRC", {6, 0x6bcc5817}, "содержимое файла не совпадает с сохранённой копией"},
      {"other size", {11, 0x9b349f91}, "размер файла (6 Б) не совпадает с сохранённой копией (11 Б)"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(fs().markSaved(kPath, row.evidence));
    EXPECT_EQ(lastError().message, row.reason);
    EXPECT_EQ(lastError().path, kPath);
    EXPECT_EQ(attributes(), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(xattr(file, "user.talvero.saved"), "<none>");
    EXPECT_FALSE(holds());
  }
  // This is a folder with a file's name; it cannot be marked, even with evidence of zero size.
  temp.make("c/RESULT/0403999F.RE1");
  EXPECT_FALSE(fs().markSaved("C:\\RESULT\\0403999F.RE1", {0, 0}));
  EXPECT_FALSE(fs().markSaved("C:\\RESULT\\NONE.RE1", {0, 0}));
  EXPECT_EQ(lastError().message, "файл не найден");
}

// A good copy whose mark cannot be stored is not "a copy that did not
// match": the layer says the mark alone failed, and why.
TEST_F(SavedMark, AMarkThatCannotBeStoredSaysWhy) {
  // Mounted inside C:'s folder, so the layer reaches it as C:\RAM. Mounting needs rights that a
  // test run may lack, hence the skip.
  testing_support::TmpfsMount ramfs(temp.path() / "c" / "RAM", "ramfs");
  if (!ramfs.mounted()) GTEST_SKIP() << ramfs.failure();
  const auto onRamfs = onC("RAM/0403011A.RE1", "record");
  // A local object, so it is destroyed before the fixture's members; an immutable file could not
  // be deleted with the temporary folder.
  testing_support::ImmutableFile immutable(file);
  if (!immutable.set()) GTEST_SKIP() << immutable.failure();
  const struct {
    const char* what;
    const char* path;
    const char* reason;
  } cases[] = {
      {"a file system without extended attributes", "C:\\RAM\\0403011A.RE1",
       "на этой файловой системе нельзя хранить отметки (нет расширенных атрибутов)"},
      {"a file that may be read but not changed", kPath, "нет прав на изменение файла"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(fs().markSaved(row.path, kRecord));
    // A code of its own lets callers tell a good copy without a mark from a copy that differs.
    EXPECT_EQ(lastError().code, kErrorMarkNotStored);
    EXPECT_EQ(lastError().message, row.reason);
    EXPECT_EQ(lastError().path, row.path);
    EXPECT_EQ(fs().getAttributes(row.path), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_FALSE(fs().savedMarkHolds(row.path));
  }
  // Evidence that does not match is still told as such there.
  EXPECT_FALSE(fs().markSaved("C:\\RAM\\0403011A.RE1", {6, 0x6bcc5817}));
  EXPECT_NE(lastError().code, kErrorMarkNotStored);
  EXPECT_EQ(testing_support::readHostFile(onRamfs), "record");
}

TEST_F(SavedMark, KeepsTheOtherBits) {
  ASSERT_TRUE(fs().setAttributes(kPath, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(fs().markSaved(kPath, kRecord)) << lastError().message;
  EXPECT_EQ(attributes(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // READONLY is 1 and HIDDEN is 2, together 3; ARCHIVE, 0x20, is the bit that marking cleared.
  EXPECT_EQ(xattr(file, "user.DOSATTRIB"), "0x3");  // the form Samba and Wine read
  EXPECT_TRUE(holds());
}

TEST_F(SavedMark, TimeStampsOfAnyYearCompareExactly) {
  // The values pass the usual limits: 2340403200 is beyond signed 32 bits, 4431067200 beyond
  // unsigned 32 bits, and the last lies 999999750 ns before 1970.
  const struct {
    const char* what;
    struct timespec time;
  } cases[] = {
      {"1980", at(315532800)},
      {"2044", at(2340403200, 999999999)},
      {"2110", at(4431067200)},
      {"1969", at(-1, 250)},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "record";
    setHostTime(file, row.time);
    ASSERT_TRUE(fs().markSaved(kPath, kRecord)) << lastError().message;
    EXPECT_TRUE(holds());
    EXPECT_EQ(attributes(), FILE_ATTRIBUTE_NORMAL);
    // Flipping the lowest bit keeps the value in range: 0 becomes 1, 999999999 becomes 999999998,
    // 250 becomes 251.
    setHostTime(file, at(row.time.tv_sec, row.time.tv_nsec ^ 1));  // a nanosecond off
    EXPECT_FALSE(holds());
    EXPECT_EQ(attributes(), FILE_ATTRIBUTE_ARCHIVE);
    // With the marked time back and the size unchanged, the digest alone can reveal the rewrite.
    setHostTime(file, row.time);
    rewrite("RECORD", true);
    EXPECT_FALSE(holds());
  }
}

TEST_F(SavedMark, FileWrittenWhileReadIsNotDescribed) {
  // The content must span more than one chunk, so that the callback can change the file while it
  // is being read.
  std::string big(600000, 'r');  // several chunks
  std::ofstream(file, std::ios::binary | std::ios::trunc) << big;
  const auto host = file.string();
  bool appended = false;
  auto reading = posix::readContent(host, [&] {
    // The callback may run more than once; the file grows on the first call alone.
    if (appended) return;
    appended = true;
    std::ofstream(file, std::ios::binary | std::ios::app) << "more";
  });
  EXPECT_EQ(reading.outcome, posix::ContentReading::Outcome::Changing);

  auto whole = posix::readContent(host);
  ASSERT_EQ(whole.outcome, posix::ContentReading::Outcome::Read);
  // 600000 bytes plus the 4 of "more": with no writer about, the same file reads whole.
  EXPECT_EQ(whole.size, 600004);
}

}  // namespace
}  // namespace platform_tests
